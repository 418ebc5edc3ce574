#!/bin/bash
# Throughput and peak memory of vaspira-extract beside grep -oP and rg -o on
# generated corpora. Figures are ratios measured in one run on one machine.
set -euo pipefail

BUILD=${BUILD_DIR:-build}
X="$BUILD/vaspira-extract"
G="$BUILD/vaspira-bench"
GUI="$BUILD/vaspira-bench-gui"
D=$(mktemp -d "${TMPDIR:-/tmp}/vaspira-bench-XXXXXX")
trap 'rm -rf "$D"' EXIT

EP='\b[A-Za-z0-9._%+-]+@[A-Za-z0-9.-]+\.[A-Za-z]{2,}\b'
TP='(?:\+|00)?(?:\d{2})?(?:\()?(\d{2})(?:\))?(?:[-\s]?)(?:\d{4,5})(?:[-\s]?)(?:\d{4})'

# The merge is compared with sort under the pt-BR locale when the machine has it.
LOCALE_BR=$(locale -a 2>/dev/null | grep -i -m1 '^pt_BR\.utf-\?8$' || true)
if [ -z "$LOCALE_BR" ]; then
    LOCALE_BR=C.UTF-8
    echo "aviso: locale pt_BR.UTF-8 ausente; sort usa C.UTF-8"
fi

echo "Gerando corpora em $D ..."
"$G" gerar pagina "$D/pagina.html" 100
"$G" gerar prosa "$D/prosa.txt" 100
"$G" gerar denso "$D/denso.txt" 20
"$G" gerar linhas "$D/linhas.txt"
"$G" gerar contatos "$D/contatos.txt" 20
"$G" gerar contatos "$D/contatos5.txt" 5
"$G" gerar numeros "$D/numeros.html" 100
# Pathological inputs, 50 MiB each.
python3 - "$D" <<'PY'
import sys
d, n = sys.argv[1], 50 * 1024 * 1024
for nome, unidade in [("arrobas", b"@"), ("digitos", b"7"), ("parenteses", b"("),
                      ("lista", b"a@b.co "), ("marcador", b"Nome:")]:
    with open(f"{d}/{nome}.txt", "wb") as f:
        f.write((unidade * (n // len(unidade) + 1))[:n])
PY
for _ in 1 2 3 4 5 6 7 8 9 10; do cat "$D/pagina.html"; done > "$D/grande.txt"
# A workbook of 200,000 rows in two sheets, written as office suites write
# them: shared strings, numbers, and a sometimes-empty cell.
python3 - "$D/planilha.xlsx" <<'PY'
import sys, zipfile
from xml.sax.saxutils import escape
ns = 'xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" ' \
     'xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"'
cidades = ["São Paulo", "Rio de Janeiro", "Belo Horizonte", "Curitiba", "Recife"]
strings, indice = [], {}
def s(t):
    if t not in indice:
        indice[t] = len(strings); strings.append(t)
    return indice[t]
def folha(inicio, linhas):
    partes = [f'<?xml version="1.0" encoding="UTF-8"?><worksheet {ns}><dimension ref="A1:F{linhas}"/><sheetData>']
    for i in range(linhas):
        n = inicio + i; r = i + 1
        c = [f'<c r="A{r}" t="s"><v>{s(f"Pessoa {n}")}</v></c>',
             f'<c r="B{r}" t="s"><v>{s(f"pessoa{n}@exemplo.com.br")}</v></c>',
             f'<c r="C{r}" t="s"><v>{s(f"(11) 9{n % 10000:04d}-{n % 9973:04d}")}</v></c>',
             f'<c r="D{r}" t="s"><v>{s(cidades[n % 5])}</v></c>',
             f'<c r="E{r}"><v>{n * 1.5}</v></c>']
        if n % 3:
            c.append(f'<c r="F{r}" t="s"><v>{s("obs " + str(n % 7))}</v></c>')
        partes.append(f'<row r="{r}">' + "".join(c) + "</row>")
    partes.append("</sheetData></worksheet>")
    return "".join(partes)
f1, f2 = folha(0, 100000), folha(100000, 100000)
rel = lambda i, t, a: f'<Relationship Id="{i}" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/{t}" Target="{a}"/>'
rels = lambda c: '<?xml version="1.0"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">' + c + "</Relationships>"
with zipfile.ZipFile(sys.argv[1], "w", zipfile.ZIP_DEFLATED) as z:
    z.writestr("_rels/.rels", rels(rel("rId1", "officeDocument", "xl/workbook.xml")))
    z.writestr("xl/workbook.xml", f'<?xml version="1.0"?><workbook {ns}><sheets><sheet name="A" sheetId="1" r:id="rId1"/>'
               f'<sheet name="B" sheetId="2" r:id="rId2"/></sheets></workbook>')
    z.writestr("xl/_rels/workbook.xml.rels", rels(rel("rId1", "worksheet", "worksheets/sheet1.xml")
               + rel("rId2", "worksheet", "worksheets/sheet2.xml") + rel("rId3", "sharedStrings", "sharedStrings.xml")))
    z.writestr("xl/worksheets/sheet1.xml", f1)
    z.writestr("xl/worksheets/sheet2.xml", f2)
    z.writestr("xl/sharedStrings.xml", f'<?xml version="1.0" encoding="UTF-8"?><sst {ns} count="{len(strings)}">'
               + "".join(f"<si><t>{escape(t)}</t></si>" for t in strings) + "</sst>")
PY

mb() { echo "scale=1; $(stat -c %s "$1") / 1048576" | bc; }

# medir NOME ARQUIVO COMANDO...: prints a row and leaves seconds and KB in S and M.
# The time is the best of REPETICOES runs, in milliseconds (short runs are
# below /usr/bin/time's resolution); the peak memory comes from one more run.
REPETICOES=${REPETICOES:-5}
medir() {
    local nome=$1 arquivo=$2
    shift 2
    local melhor=""
    for _ in $(seq "$REPETICOES"); do
        local ini fim
        ini=$(date +%s%N)
        "$@" > "$D/saida" 2> /dev/null || true
        fim=$(date +%s%N)
        local ms=$(((fim - ini) / 1000000))
        if [ -z "$melhor" ] || [ "$ms" -lt "$melhor" ]; then melhor=$ms; fi
    done
    [ "$melhor" -lt 1 ] && melhor=1
    S=$(echo "scale=3; $melhor / 1000" | bc -l)
    /usr/bin/time -f "%M" -o "$D/tempo" "$@" > /dev/null 2> /dev/null || true
    read -r M < "$D/tempo"
    local tam
    tam=$(mb "$arquivo")
    printf "%-44s %8s MB %8.3f s %9.1f MB/s %8d MB pico %9d linhas\n" \
        "$nome" "$tam" "$S" "$(echo "$tam / $S" | bc -l)" $((M / 1024)) "$(wc -l < "$D/saida")"
}

razao() { echo "scale=2; $1 / $2" | bc -l; }
# Goals are printed at the end, all together; each one is a line of METAS.
METAS=()
SEP=$'\x1f'
meta() { METAS+=("$1$SEP$2$SEP$3"); }
mostrarMetas() {
    local atingidas=0 abaixo=0 linha descricao valor minimo
    for linha in "${METAS[@]}"; do
        IFS=$SEP read -r descricao valor minimo <<< "$linha"
        if [ "$(echo "$valor >= $minimo" | bc -l)" = 1 ]; then
            printf "  OK    %-74s %7s (meta >= %s)\n" "$descricao" "$valor" "$minimo"
            atingidas=$((atingidas + 1))
        else
            printf "  ABAIXO %-73s %7s (meta >= %s)\n" "$descricao" "$valor" "$minimo"
            abaixo=$((abaixo + 1))
        fi
    done
    echo "$atingidas metas atingidas, $abaixo abaixo"
}

echo
echo "== Página de 100 MB =="
medir "vaspira-extract emails --raw" "$D/pagina.html" "$X" emails --raw "$D/pagina.html"; VE=$S; VEM=$M
medir "grep -oP e-mail" "$D/pagina.html" grep -oP "$EP" "$D/pagina.html"; GE=$S
medir "rg -o e-mail" "$D/pagina.html" rg -o "$EP" "$D/pagina.html"
medir "vaspira-extract telefones --raw" "$D/pagina.html" "$X" telefones --raw "$D/pagina.html"; VT=$S; VTM=$M
medir "grep -oP telefone" "$D/pagina.html" grep -oP "$TP" "$D/pagina.html"; GT=$S
medir "rg -o telefone" "$D/pagina.html" rg -o "$TP" "$D/pagina.html"
medir "vaspira-extract emails (juntado)" "$D/pagina.html" "$X" emails "$D/pagina.html"; VJ=$S
medir "grep -oP e-mail | sort -f -u" "$D/pagina.html" \
    bash -c "grep -oP '$EP' '$D/pagina.html' | LC_ALL=$LOCALE_BR sort -f -u"; GJ=$S

echo
echo "== Prosa esparsa de 100 MB =="
medir "vaspira-extract emails --raw" "$D/prosa.txt" "$X" emails --raw "$D/prosa.txt"
medir "grep -oP e-mail" "$D/prosa.txt" grep -oP "$EP" "$D/prosa.txt"
medir "vaspira-extract telefones --raw" "$D/prosa.txt" "$X" telefones --raw "$D/prosa.txt"; PST=$S
medir "grep -oP telefone" "$D/prosa.txt" grep -oP "$TP" "$D/prosa.txt"; PSGT=$S

echo
echo "== Texto denso de 20 MB =="
medir "vaspira-extract emails --raw" "$D/denso.txt" "$X" emails --raw "$D/denso.txt"; VD=$S; VDM=$M
medir "grep -oP e-mail" "$D/denso.txt" grep -oP "$EP" "$D/denso.txt"; GD=$S

echo
echo "== Arquivo de 1 GB, modo arquivos =="
medir "vaspira-extract arquivos --emails" "$D/grande.txt" "$X" arquivos --emails "$D/grande.txt"; AE=$S; AEM=$M
medir "grep -oP e-mail" "$D/grande.txt" grep -oP "$EP" "$D/grande.txt"; AGE=$S
medir "rg -o e-mail" "$D/grande.txt" rg -o "$EP" "$D/grande.txt"
medir "vaspira-extract arquivos --telefones" "$D/grande.txt" "$X" arquivos --telefones "$D/grande.txt"; AT=$S; ATM=$M
medir "grep -oP telefone" "$D/grande.txt" grep -oP "$TP" "$D/grande.txt"; AGT=$S

echo
echo "== Planilha de 200 mil linhas (.xlsx) =="
medir "unzip -p" "$D/planilha.xlsx" unzip -p "$D/planilha.xlsx"; UZ=$S
medir "vaspira-extract texto" "$D/planilha.xlsx" "$X" texto "$D/planilha.xlsx"; PX=$S; PXM=$M
medir "vaspira-extract arquivos --emails" "$D/planilha.xlsx" "$X" arquivos --emails "$D/planilha.xlsx"; PE=$S; PEM=$M

echo
echo "== Junção de um milhão de linhas =="
read -r DISTINTAS MS < <("$G" mesclar "$D/linhas.txt")
/usr/bin/time -f "%e" -o "$D/tempo" bash -c "LC_ALL=$LOCALE_BR sort -f -u '$D/linhas.txt' > '$D/sort.txt'"
SORT_S=$(cat "$D/tempo")
ESPERADAS=$(tr '[:upper:]' '[:lower:]' < "$D/linhas.txt" | LC_ALL=C sort -u | wc -l)
printf "%-44s %8.2f s %9d linhas\n" "junção (vaspira)" "$MS" "$DISTINTAS"
printf "%-44s %8.2f s %9d linhas\n" "sort -f -u ($LOCALE_BR)" "$SORT_S" "$(wc -l < "$D/sort.txt")"
printf "%-44s %20d linhas\n" "distintas sem caixa" "$ESPERADAS"

echo
echo "== Lista de contatos de 20 MB (um telefone e um e-mail por linha) =="
medir "vaspira-extract telefones --raw" "$D/contatos.txt" "$X" telefones --raw "$D/contatos.txt"; CT=$S
medir "grep -oP telefone" "$D/contatos.txt" grep -oP "$TP" "$D/contatos.txt"; CGT=$S
medir "rg -o telefone" "$D/contatos.txt" rg -o "$TP" "$D/contatos.txt"; CRT=$S
medir "vaspira-extract emails --raw" "$D/contatos.txt" "$X" emails --raw "$D/contatos.txt"; CE=$S
medir "grep -oP e-mail" "$D/contatos.txt" grep -oP "$EP" "$D/contatos.txt"; CGE=$S

echo
echo "== Código-fonte de 100 MB denso em números =="
medir "vaspira-extract telefones --raw" "$D/numeros.html" "$X" telefones --raw "$D/numeros.html"; NT=$S
medir "grep -oP telefone" "$D/numeros.html" grep -oP "$TP" "$D/numeros.html"; NGT=$S
medir "rg -o telefone" "$D/numeros.html" rg -o "$TP" "$D/numeros.html"; NRT=$S
medir "rg -o telefone (página)" "$D/pagina.html" rg -o "$TP" "$D/pagina.html"; PRT=$S

echo
echo "== Entradas patológicas de 50 MiB =="
PATOLOGICAS=(
    "emails|arrobas" "emails --raw|arrobas" "emails|lista" "emails --raw|lista"
    "telefones|digitos" "telefones --raw|digitos" "telefones|parenteses"
    "entre @ @|arrobas" "entre Nome: ;|marcador" "contendo @|lista" "contendo --raw @|lista"
    "arquivos --emails|arrobas" "arquivos --telefones|digitos" "arquivos --entre @ @|arrobas"
    "arquivos --contendo @|lista" "arquivos --entre Nome: ;|marcador"
)
REPETICOES_ANTES=$REPETICOES
REPETICOES=1
for caso in "${PATOLOGICAS[@]}"; do
    IFS='|' read -r modo arquivo <<< "$caso"
    read -r -a partes <<< "$modo"
    medir "vaspira-extract $modo ($arquivo)" "$D/$arquivo.txt" "$X" "${partes[@]}" "$D/$arquivo.txt"
    meta "patológica $modo em $arquivo: 1 s por 50 MiB (folga)" "$(razao 1 "$S")" 1.0
    meta "patológica $modo em $arquivo: pico até 3x a entrada (folga)" "$(razao $((150 * 1024)) "$M")" 1.0
done
REPETICOES=$REPETICOES_ANTES

echo
echo "== Área de trabalho (Colando), janela real sem tela =="
printf "%-44s %9s %9s %9s %9s\n" "" "janela" "extract" "limite" "desenhos"
GUI_CASOS=("telefones" "emails" "contendo|Fone: " "entre|Nome:|;")
for arquivo in contatos5 contatos; do
    for caso in "${GUI_CASOS[@]}"; do
        IFS='|' read -r -a partes <<< "$caso"
        # The command line on the same text, merged, as the window's run is.
        ini=$(date +%s%N)
        "$X" "${partes[@]}" "$D/$arquivo.txt" > /dev/null
        fim=$(date +%s%N)
        XS=$(echo "scale=3; ($fim - $ini) / 1000000000" | bc -l)
        for memo in 0 200000; do
            melhor=""
            for _ in 1 2; do
                read -r segundos desenhos _ < <("$GUI" "$D/$arquivo.txt" "${partes[@]}" --memo "$memo" 2> /dev/null)
                if [ -z "$melhor" ] || [ "$(echo "$segundos < $melhor" | bc -l)" = 1 ]; then
                    melhor=$segundos; desenhosMelhor=$desenhos
                fi
            done
            limite=$(echo "scale=3; 1.5 * $XS + 0.5" | bc -l)
            # About twenty updates a second, and the first and last drawing.
            desenhosMax=$(echo "scale=0; (25 * $melhor + 3) / 1" | bc -l)
            nome="${partes[0]} em $arquivo, memo de $memo linhas"
            printf "%-44s %9.3f %9.3f %9.3f %9s\n" "$nome" "$melhor" "$XS" "$limite" "$desenhosMelhor"
            meta "janela: $nome, folga até 1,5x o extract + 0,5 s" "$(razao "$limite" "$melhor")" 1.0
            meta "janela: $nome, desenhos da barra até 25 por segundo + 3 (folga)" "$(razao "$desenhosMax" "$((desenhosMelhor > 0 ? desenhosMelhor : 1))")" 1.0
        done
    done
done

PAG=$(mb "$D/pagina.html"); DEN=$(mb "$D/denso.txt")
echo
echo "== Metas =="
meta "emails --raw na página: vezes o grep -oP" "$(razao "$GE" "$VE")" 1.5
meta "emails --raw no texto denso: vezes o grep -oP" "$(razao "$GD" "$VD")" 1.0
meta "telefones --raw na página: vezes o grep -oP" "$(razao "$GT" "$VT")" 1.5
meta "emails juntado na página: vezes grep -oP | sort -f -u" "$(razao "$GJ" "$VJ")" 2.0
meta "arquivos --emails em 1 GB: vezes o grep -oP" "$(razao "$AGE" "$AE")" 0.8
meta "arquivos --telefones em 1 GB: vezes o grep -oP" "$(razao "$AGT" "$AT")" 0.8
meta "arquivos --emails: memória abaixo de 64 MB (folga)" "$(razao 65536 "$AEM")" 1.0
meta "arquivos --telefones: memória abaixo de 64 MB (folga)" "$(razao 65536 "$ATM")" 1.0
meta "junção: vezes o sort -f -u" "$(razao "$SORT_S" "$MS")" 1.0
meta "junção: uma linha por linha distinta sem caixa" "$([ "$DISTINTAS" = "$ESPERADAS" ] && echo 1 || echo 0)" 1
meta "emails --raw na página: pico de memória até 3x a entrada" "$(razao "$(echo "$PAG * 3 * 1024" | bc)" "$VEM")" 1.0
meta "telefones --raw na página: pico de memória até 3x a entrada" "$(razao "$(echo "$PAG * 3 * 1024" | bc)" "$VTM")" 1.0
meta "emails --raw no denso: pico de memória até 3x a entrada" "$(razao "$(echo "$DEN * 3 * 1024" | bc)" "$VDM")" 1.0
meta "telefones --raw nos contatos: vezes o grep -oP" "$(razao "$CGT" "$CT")" 1.5
meta "telefones --raw nos contatos: vezes o rg -o" "$(razao "$CRT" "$CT")" 1.0
meta "telefones --raw nos números: vezes o grep -oP" "$(razao "$NGT" "$NT")" 1.5
meta "telefones --raw nos números: vezes o rg -o" "$(razao "$NRT" "$NT")" 1.0
meta "telefones --raw na página: vezes o rg -o" "$(razao "$PRT" "$VT")" 1.0
meta "emails --raw nos contatos: vezes o grep -oP" "$(razao "$CGE" "$CE")" 1.5
meta "telefones --raw na prosa: vezes o grep -oP" "$(razao "$PSGT" "$PST")" 1.5
meta "planilha: texto em até 2x o unzip -p" "$(razao "$(echo "2 * $UZ" | bc -l)" "$PX")" 1.0
meta "planilha: arquivos --emails em até 2x o unzip -p" "$(razao "$(echo "2 * $UZ" | bc -l)" "$PE")" 1.0
meta "planilha: texto com pico abaixo de 100 MB" "$(razao 102400 "$PXM")" 1.0
meta "planilha: arquivos --emails com pico abaixo de 100 MB" "$(razao 102400 "$PEM")" 1.0
mostrarMetas
