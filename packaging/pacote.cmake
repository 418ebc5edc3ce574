# The Debian package. `make package` (cpack, DEB generator) writes
# vaspira_<version>_amd64.deb into the build folder; the same rules serve
# `cmake --install`.

set(VASPIRA_ID br.com.vaspira.Vaspira)
set(VASPIRA_DOCS_URL "https://www.vaspira.com.br/docs"
    CACHE STRING "Address where the screenshots of docs/ are published")
set(VASPIRA_MANTENEDOR "Vaspira <suporte@vaspira.com.br>"
    CACHE STRING "Maintainer of the Debian package")
set(pacote_src ${PROJECT_SOURCE_DIR}/packaging)
set(pacote_bin ${PROJECT_BINARY_DIR}/packaging)

find_program(RSVG_CONVERT rsvg-convert REQUIRED)
find_program(GZIP gzip REQUIRED)

# The icon's sizes, drawn from the one SVG at build time.
set(pacote_gerados "")
foreach(tamanho 16 24 32 48 64 128 256)
    set(png ${pacote_bin}/icons/${tamanho}x${tamanho}/${VASPIRA_ID}.png)
    add_custom_command(OUTPUT ${png}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${pacote_bin}/icons/${tamanho}x${tamanho}
        COMMAND ${RSVG_CONVERT} -w ${tamanho} -h ${tamanho} -o ${png} ${pacote_src}/vaspira.svg
        DEPENDS ${pacote_src}/vaspira.svg VERBATIM)
    list(APPEND pacote_gerados ${png})
    install(FILES ${png} DESTINATION share/icons/hicolor/${tamanho}x${tamanho}/apps)
endforeach()

# The changelog's newest entry is the package's version.
file(STRINGS ${pacote_src}/changelog changelog_topo LIMIT_COUNT 1)
if(NOT changelog_topo MATCHES "^vaspira \\(${PROJECT_VERSION}\\) ")
    message(FATAL_ERROR "packaging/changelog does not start with version ${PROJECT_VERSION}")
endif()
# The manual pages carry the product's year and build.
foreach(pagina vaspira.1 vaspira-extract.1)
    configure_file(${pacote_src}/${pagina} ${pacote_bin}/${pagina} @ONLY)
endforeach()
configure_file(${pacote_src}/changelog ${pacote_bin}/changelog COPYONLY)

# Manual pages and the changelog are installed compressed, without a time
# stamp so that two builds give the same file.
foreach(arquivo vaspira.1 vaspira-extract.1 changelog)
    add_custom_command(OUTPUT ${pacote_bin}/${arquivo}.gz
        COMMAND ${GZIP} -9nc ${pacote_bin}/${arquivo} > ${pacote_bin}/${arquivo}.gz
        DEPENDS ${pacote_bin}/${arquivo} VERBATIM)
    list(APPEND pacote_gerados ${pacote_bin}/${arquivo}.gz)
endforeach()
add_custom_target(vaspira-pacote ALL DEPENDS ${pacote_gerados})

configure_file(${pacote_src}/${VASPIRA_ID}.metainfo.xml.in ${pacote_bin}/${VASPIRA_ID}.metainfo.xml @ONLY)

install(TARGETS vaspira vaspira-extract RUNTIME DESTINATION bin)
# The program looks for its support files in ../lib/vaspira from its own
# folder, which also tells it that it runs installed.
install(PROGRAMS ${PROJECT_SOURCE_DIR}/scripts/instalar-modulo-web.sh DESTINATION lib/vaspira)
# Below lib/vaspira, not in it: a private module needs no ldconfig.
install(TARGETS vaspira-pdf LIBRARY DESTINATION lib/vaspira/modulos)
install(FILES ${pacote_src}/${VASPIRA_ID}.desktop DESTINATION share/applications)
install(FILES ${pacote_bin}/${VASPIRA_ID}.metainfo.xml DESTINATION share/metainfo)
install(FILES ${pacote_src}/vaspira.svg DESTINATION share/icons/hicolor/scalable/apps RENAME ${VASPIRA_ID}.svg)
install(FILES ${pacote_bin}/vaspira.1.gz ${pacote_bin}/vaspira-extract.1.gz DESTINATION share/man/man1)
install(FILES ${pacote_src}/copyright ${pacote_bin}/changelog.gz DESTINATION share/doc/vaspira)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vaspira)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR Vaspira)
set(CPACK_PACKAGE_CONTACT ${VASPIRA_MANTENEDOR})
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${VASPIRA_MANTENEDOR})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "harvests contact data from web pages, texts and documents")
set(CPACK_PACKAGE_DESCRIPTION "Vaspira reads a page opened in its own browser, a pasted text or a set of
documents (text files, spreadsheets, .docx, .odt, .doc and PDF) and gives
clean, sorted lists without repetitions of e-mail addresses, Brazilian
phone numbers, words after a term or texts between two markers.

The vaspira-extract command runs the same harvest from a terminal.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${VASPIRA_SITE_URL})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# The libraries come from the binaries; what the program starts or loads by
# name does not: the browser's helper process, the SQLite driver, the
# display plugins, Qt's own translations and the .doc converter.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "libqt6webenginecore6-bin, libqt6sql6-sqlite, qt6-qpa-plugins, qt6-translations-l10n, catdoc")
# The web module's installer asks for a password with pkexec; links and
# folders open with the desktop's handler.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "pkexec, xdg-utils")
include(CPack)
