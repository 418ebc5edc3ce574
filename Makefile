# Front door: `make run` and `make test` do all the set-up on a fresh Debian 12.
BUILD_DIR ?= build
JOBS ?= $(shell nproc)

.PHONY: all deps configure build run test package screenshots sanitizers bench fuzz clean

all: build

# `bench` and `fuzz` set PERFIL, so their set-up also installs what they need.
PERFIL ?=

deps:
	sh scripts/install-deps.sh $(PERFIL)

configure: deps
	cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=Release

build: configure
	cmake --build $(BUILD_DIR) -j$(JOBS)

run: build
	./$(BUILD_DIR)/vaspira

test: build
	cd $(BUILD_DIR) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j$(JOBS)
	$(MAKE) sanitizers

# The Debian package, $(BUILD_DIR)/vaspira_<version>_amd64.deb.
package: build
	cd $(BUILD_DIR) && cpack -G DEB

# The README's pictures in docs/, taken from the real windows under Xvfb.
screenshots: PERFIL = screenshots
screenshots: configure
	cmake --build $(BUILD_DIR) -j$(JOBS) --target capturas-de-tela
	mkdir -p docs
	VASPIRA_CAPTURAS=$(CURDIR)/docs QT_QPA_PLATFORM=xcb LC_ALL=C.UTF-8 QTWEBENGINE_DISABLE_SANDBOX=1 \
		xvfb-run -a -s "-screen 0 1920x1080x24" $(BUILD_DIR)/tests/capturas-de-tela

# The engine and window tests under ASan and UBSan, in a build folder of their
# own (the browser's engine is not built for them).
SAN_DIR ?= build-san
sanitizers: deps
	cmake -S . -B $(SAN_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVASPIRA_SANITIZERS=ON
	cmake --build $(SAN_DIR) -j$(JOBS)
	cd $(SAN_DIR) && QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=0 \
		UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 ctest -LE browser --output-on-failure -j$(JOBS)

bench: PERFIL = bench
bench: configure
	cmake --build $(BUILD_DIR) -j$(JOBS) --target vaspira-extract vaspira-bench vaspira-bench-gui
	BUILD_DIR=$(BUILD_DIR) bash bench/run.sh

FUZZ_SECONDS ?= 60
FUZZ_DIR ?= build-fuzz
FUZZ_TARGETS = fuzz_emails fuzz_telefones fuzz_palavras fuzz_padroes fuzz_decodificacao fuzz_mesclagem fuzz_arquivo fuzz_ooxml fuzz_odf fuzz_xls

fuzz: PERFIL = fuzz
fuzz: deps
	cmake -S . -B $(FUZZ_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
		-DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 -DVASPIRA_FUZZ=ON
	cmake --build $(FUZZ_DIR) -j$(JOBS) --target $(FUZZ_TARGETS)
	bash fuzz/run.sh $(FUZZ_DIR) $(FUZZ_SECONDS)

clean:
	rm -rf $(BUILD_DIR)
