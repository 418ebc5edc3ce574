/*
 * Script panel of the extraction workspace: a toolbar, a grid that lists scripts from the
 * database, and a backup menu, plus hooks into the workspace's fields and its "open record"
 * banner. Selecting a row loads that script's text into the workspace fields through loadConfig,
 * which also records the open script in gAberto and gNome and switches gModo to "editar". Saving
 * reads gModo to either insert a new record or update the open one, then lists again, reselects
 * and reloads. Database failures in the actions are thrown as ErroVaspira. The file dialog and
 * folder opener are static function members that can be reassigned.
 */
#include "workspace/painelScripts.h"

#include "app/enderecos.h"
#include "app/janelas.h"
#include "app/aplicacao.h"
#include "app/unDtmPrincipal.h"
#include "browser/unFrmEdge.h"
#include "dialogs/erroVaspira.h"
#include "dialogs/mensagens.h"
#include "dialogs/unFrmGetValue.h"
#include "harvest/textos.h"
#include "storage/arquivoTexto.h"
#include "storage/banco.h"
#include "storage/pastas.h"
#include "workspace/textoScript.h"
#include "workspace/unFrmExtrairNavegador.h"

#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QTableView>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

namespace {

const QString kSalvou = QStringLiteral("Salvou");

QToolButton *botao(const char *nome, const QString &texto, const QString &dica)
{
    auto *b = new QToolButton;
    b->setObjectName(QString::fromLatin1(nome));
    b->setText(texto);
    b->setToolTip(dica);
    return b;
}

// Creates the backup folder, if needed, before a file dialog opens in it.
QString pastaDeBackup()
{
    const QString pasta = caminhoNaPasta(QStringLiteral("backup"));
    QDir().mkpath(pasta);
    return pasta;
}

// A script's name as a file name: no folder separator, and short enough for
// the file system (255 bytes) with ".txt" after it.
QString nomeDeArquivoPara(const QString &nome)
{
    // Chops one code unit at a time until the UTF-8 form is at most 200 bytes. A name of 150 'ç'
    // (300 bytes) keeps 100 characters, 200 bytes, so the name plus ".txt" stays under 255.
    QString n = nome;
    n.replace(QLatin1Char('/'), QLatin1Char('_'));
    n.remove(QChar(0));
    while (n.toUtf8().size() > 200)
        n.chop(1);
    // An empty name would leave only the extension, and "." or ".." would name folders, so each of
    // these becomes "script".
    if (n.isEmpty() || n == u"." || n == u"..")
        n = QStringLiteral("script");
    return n + QStringLiteral(".txt");
}

QString escolherArquivoPadrao(QWidget *pai, const QString &titulo, const QString &arquivo,
                              const QString &filtro, bool salvar)
{
    return salvar ? QFileDialog::getSaveFileName(pai, titulo, arquivo, filtro)
                  : QFileDialog::getOpenFileName(pai, titulo, arquivo, filtro);
}

void lancar(const QString &erro)
{
    throw ErroVaspira(erro);
}

} // namespace

// Defaults of the two static hooks: the platform file dialogs, and opening a folder in the
// system's file manager.
PainelScripts::EscolhaDeArquivo PainelScripts::escolherArquivo = escolherArquivoPadrao;
std::function<void(const QString &)> PainelScripts::abrirPasta = [](const QString &pasta) {
    abrirNoSistema(QUrl::fromLocalFile(pasta));
};

PainelScripts::PainelScripts(TfrmExtrairNavegador *workspace)
    : ws(workspace)
{
    setObjectName(QStringLiteral("pnScripts"));

    btnInserir = botao("btnInserir", QStringLiteral("Novo"),
                       QStringLiteral("Os dados que estiverm preenchidos serão salvos em um novo script"));
    SpeedButton2 = botao("SpeedButton2", QStringLiteral("Salvar"), QStringLiteral("Aualizar a configuração atual"));
    btnRenomear = botao("btnRenomear", QStringLiteral("Renomear"), QStringLiteral("Renomear esta configuração"));
    btnExcluir = botao("btnExcluir", QStringLiteral("Excluir"), QStringLiteral("Excluir a configuração selecionada"));
    btnBackup = botao("btnBackup", QStringLiteral("Backup"), QStringLiteral("Opções de backup e exemplos"));

    popBackup = new QMenu(this);
    popBackup->setObjectName(QStringLiteral("popBackup"));
    acFazerBackup = popBackup->addAction(QStringLiteral("Fazer backup do script selecionado"));
    acFazerBackup->setObjectName(QStringLiteral("acFazerBackup"));
    acImportar = popBackup->addAction(QStringLiteral("Importar script de um backup"));
    acImportar->setObjectName(QStringLiteral("acImportar"));
    acExemplos = popBackup->addAction(QStringLiteral("Baixar exemplos online"));
    acExemplos->setObjectName(QStringLiteral("acExemplos"));
    // Without a product server there is nowhere to fetch examples from.
    acExemplos->setEnabled(!enderecoServidor().isEmpty());

    auto *barra = new QHBoxLayout;
    for (QToolButton *b : {btnInserir, SpeedButton2, btnRenomear, btnExcluir, btnBackup})
        barra->addWidget(b);
    barra->addStretch();

    // The model is a child of the panel; the grid shows it one row at a time and never edits it.
    qryRepo = new QSqlQueryModel(this);
    dbgRepo = new QTableView;
    dbgRepo->setObjectName(QStringLiteral("dbgRepo"));
    dbgRepo->setModel(qryRepo);
    dbgRepo->setSelectionBehavior(QAbstractItemView::SelectRows);
    dbgRepo->setSelectionMode(QAbstractItemView::SingleSelection);
    dbgRepo->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dbgRepo->verticalHeader()->hide();
    // The filter lets arrow-key moves in the grid load the new row's script, since clicked covers
    // only the mouse.
    dbgRepo->installEventFilter(this);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(barra);
    layout->addWidget(dbgRepo, 1);

    // The banner over the workspace's fields.
    ws->pnRegistroAberto->setStyleSheet(
        QStringLiteral("QFrame#pnRegistroAberto { background: #cfe8ff; } QLabel { color: #003366; font-weight: bold; }"));
    lbRegistroAberto = new QLabel;
    lbRegistroAberto->setObjectName(QStringLiteral("lbRegistroAberto"));
    auto *layBanner = new QHBoxLayout(ws->pnRegistroAberto);
    layBanner->addWidget(lbRegistroAberto);
    ws->pnRegistroAberto->setCursor(Qt::PointingHandCursor);
    // Kept so that eventFilter can recognise the banner and the description field when their
    // events arrive.
    mBanner = ws->pnRegistroAberto;
    mDescricao = ws->edtDescricao;
    mBanner->installEventFilter(this);
    lbRegistroAberto->installEventFilter(this);
    mDescricao->installEventFilter(this);

    connect(btnInserir, &QToolButton::clicked, this, &PainelScripts::btnInserirClick);
    connect(SpeedButton2, &QToolButton::clicked, this, &PainelScripts::SpeedButton2Click);
    connect(btnRenomear, &QToolButton::clicked, this, &PainelScripts::btnRenomearClick);
    connect(btnExcluir, &QToolButton::clicked, this, &PainelScripts::btnExcluirClick);
    // The shared menu helper is used when the data module exists; otherwise the menu pops up just
    // below the button.
    connect(btnBackup, &QToolButton::clicked, this, [this] {
        if (TdtmPrincipal *dtm = janelas().dtmPrincipal)
            dtm->showPopMenu(btnBackup, popBackup);
        else
            popBackup->popup(btnBackup->mapToGlobal(QPoint(0, btnBackup->height())));
    });
    connect(acFazerBackup, &QAction::triggered, this, &PainelScripts::fazerBackup);
    connect(acImportar, &QAction::triggered, this, &PainelScripts::importarBackup);
    connect(acExemplos, &QAction::triggered, this, &PainelScripts::baixarExemplos);
    // A click loads the clicked row's script into the workspace at once.
    connect(dbgRepo, &QTableView::clicked, this, [this] { selecionar(); });
    connect(ws->SpeedButton7, &QToolButton::clicked, this, [] {
        msgAjuda(QStringLiteral("ATENÇÃO: O link deste campo é aberto no navegador assim que o script é "
                                "selecionado. Serve para entrar no site de referência onde as ações de "
                                "extração serão realizadas. Antes de clicar no botão \"Extrair dados\", você "
                                "deve clicar em subpáginas ou seções do site que eventualmente sejam "
                                "necessárias para exibir os dados que serão extraídos."));
    });
    connect(ws->edtURL, &QLineEdit::returnPressed, this, [this] {
        if (TfrmEdge *navegador = janelas().frmNavegador)
            navegador->navegarDigitado(ws->edtURL->text());
        else
            msgErro(QStringLiteral("Erro: Por favor aguarde o navegador web ser carregado"));
    });
    // Both connections are made only if the data module already exists when the panel is built.
    if (TdtmPrincipal *dtm = janelas().dtmPrincipal) {
        connect(dtm, &TdtmPrincipal::scriptsAlterados, this, [this] { abrirListaDeScripts(); });
        connect(dtm, &TdtmPrincipal::bancoAberto, this, &PainelScripts::bancoReaberto);
    }
}

bool PainelScripts::abrirListaDeScripts()
{
    // The current key is read before setQuery resets the grid, so the same script can be selected
    // again afterwards.
    const qint64 atual = registroAtual().chave;
    QString erro;
    QSqlDatabase db = conexaoBanco(&erro);
    if (db.isOpen()) {
        QSqlQuery consulta(db);
        if (consulta.prepare(sqlDaListaDeScripts())) {
            consulta.bindValue(QStringLiteral(":categoria"), kCategoriaScript);
            consulta.exec();
        }
        // A query that failed leaves its error in the model.
        qryRepo->setQuery(std::move(consulta));
        // All rows are fetched, so rowCount and irPara see every script and not only the first
        // batch.
        while (qryRepo->canFetchMore())
            qryRepo->fetchMore();
        if (qryRepo->lastError().isValid())
            erro = textoDoErroDoBanco(qryRepo->lastError());
    }
    // On failure the model is cleared, so the grid never shows a stale or partial list next to the
    // error.
    if (!erro.isEmpty()) {
        qryRepo->clear();
        msgErro(erro);
        return false;
    }
    const QSqlRecord campos = qryRepo->record();
    // Every column but "nome" is hidden; chave and texto stay in the model for registroAtual to
    // read.
    for (int c = 0; c < qryRepo->columnCount(); ++c)
        dbgRepo->setColumnHidden(c, campos.fieldName(c) != u"nome");
    const int nome = campos.indexOf(QStringLiteral("nome"));
    if (nome >= 0)
        dbgRepo->setColumnWidth(nome, 300);
    if (atual >= 0)
        irPara(atual);
    return true;
}

void PainelScripts::oferecerExemplos()
{
    // Offered only when the list opened, is empty, and a product server is configured.
    if (!abrirListaDeScripts() || qryRepo->rowCount() > 0 || enderecoServidor().isEmpty())
        return;
    if (msgPergunta(QStringLiteral("Ainda não há nenhum script de extração. Deseja baixar exemplos online? "
                                   "(recomendado)")) != 6)
        return;
    TdtmPrincipal *dtm = janelas().dtmPrincipal;
    if (!dtm)
        return;
    // Called while the workspace is being built: a failure is reported here,
    // so the window is still made.
    try {
        dtm->baixarExemplosOnline(false);
    } catch (const ErroVaspira &e) {
        relatarErro(e.mensagem());
    }
}

// Reads key, name and text from the grid's current row. With no current index, it returns a
// default-constructed record, whose key the callers test with < 0.
RegistroScript PainelScripts::registroAtual() const
{
    RegistroScript r;
    const QModelIndex i = dbgRepo->currentIndex();
    if (!i.isValid())
        return r;
    const QSqlRecord linha = qryRepo->record(i.row());
    r.chave = linha.value(QStringLiteral("chave")).toLongLong();
    r.nome = linha.value(QStringLiteral("nome")).toString();
    r.texto = linha.value(QStringLiteral("texto")).toString();
    return r;
}

// A linear scan over the loaded rows. The match is selected in the name column, because the other
// columns are hidden. If no row has that key, it returns false and leaves the selection as it was.
bool PainelScripts::irPara(qint64 chave)
{
    const int colunaNome = qryRepo->record().indexOf(QStringLiteral("nome"));
    for (int linha = 0; linha < qryRepo->rowCount(); ++linha) {
        if (qryRepo->record(linha).value(QStringLiteral("chave")).toLongLong() == chave) {
            dbgRepo->setCurrentIndex(qryRepo->index(linha, qMax(0, colunaNome)));
            return true;
        }
    }
    return false;
}

void PainelScripts::bancoReaberto()
{
    // "VACUUM;" may have renumbered the rowids the list and the open script
    // hold: find the open script again, then list anew.
    if (gAberto.chave >= 0)
        gAberto.chave = chaveAtual(gAberto);
    // Taken before the current index is cleared; otherwise abrirListaDeScripts would try to
    // reselect a key the renumbering may have changed.
    const RegistroScript atual = registroAtual();
    const qint64 novaAtual = atual.chave >= 0 ? chaveAtual(atual) : -1;
    // With no current index, abrirListaDeScripts skips its own irPara, and the refreshed key is
    // selected just below.
    dbgRepo->setCurrentIndex(QModelIndex());
    abrirListaDeScripts();
    if (novaAtual >= 0)
        irPara(novaAtual);
}

void PainelScripts::selecionar()
{
    loadConfig(registroAtual().texto);
}

// Empty text returns at once, so a row without text leaves the fields, gModo and the open record
// unchanged.
void PainelScripts::loadConfig(const QString &texto)
{
    if (texto.isEmpty())
        return;
    gConfigAtual = texto;
    const CamposScript c = camposDoScript(texto, ws->gEscala);
    ws->edtURL->setText(c.url);
    ws->edtTamanhoNavegador->setText(c.tamanhoNavegador);
    ws->edtContendo->setText(c.contendo);
    ws->edtEntre1->setText(c.entre1);
    ws->edtEntre2->setText(c.entre2);
    ws->edtCliqueVezes->setText(c.cliqueVezes);
    ws->edtRepetir->setText(c.repetir);
    ws->edtDescricao->setText(c.descricao);
    ws->edtPontoClique->setText(c.pontoClique);
    // Only an exact value picks a choice; any other leaves them as they were.
    const std::pair<const char *, QRadioButton *> itens[] = {
        {"telefones", ws->rdbTelefones}, {"emails", ws->rdbEmails},
        {"texto", ws->rdbTextoContendo}, {"textoentre", ws->rdbTextoEntre}};
    for (const auto &[valor, radio] : itens) {
        if (c.itemExtrair == QLatin1String(valor))
            radio->setChecked(true);
    }
    if (c.metodo == u"texto")
        ws->rdbPegarTexto->setChecked(true);
    else if (c.metodo == u"fonte")
        ws->rdbPegarFonte->setChecked(true);

    gModo = QStringLiteral("editar");
    // The open record is taken from the grid's current row, so callers must select the row before
    // calling, as saveConfig does with irPara.
    gAberto = registroAtual();
    gNome = gAberto.nome;
    mostrarBanner();

    // A failure to lock the browser size is ignored, so the script still loads and its URL is
    // still opened.
    try {
        ws->TravarJanelaNavegador(ws->edtTamanhoNavegador->text());
    } catch (...) {
    }
    if (!ws->edtURL->text().isEmpty()) {
        if (TfrmEdge *navegador = janelas().frmNavegador)
            navegador->navegarDigitado(ws->edtURL->text());
        else
            msgErro(QStringLiteral("Erro: Por favor aguarde o navegador web ser carregado"));
    }
}

void PainelScripts::mostrarBanner()
{
    lbRegistroAberto->setText(gNome + QStringLiteral(" (clique para fechar"));
    ws->pnRegistroAberto->show();
}

// The reverse of loadConfig. When no radio button in a group is checked, itemExtrair or metodo
// keeps its default value.
CamposScript PainelScripts::camposDaTela() const
{
    CamposScript c;
    c.url = ws->edtURL->text();
    c.tamanhoNavegador = ws->edtTamanhoNavegador->text();
    if (ws->rdbTelefones->isChecked())
        c.itemExtrair = QStringLiteral("telefones");
    else if (ws->rdbEmails->isChecked())
        c.itemExtrair = QStringLiteral("emails");
    else if (ws->rdbTextoContendo->isChecked())
        c.itemExtrair = QStringLiteral("texto");
    else if (ws->rdbTextoEntre->isChecked())
        c.itemExtrair = QStringLiteral("textoentre");
    c.contendo = ws->edtContendo->text();
    c.entre1 = ws->edtEntre1->text();
    c.entre2 = ws->edtEntre2->text();
    if (ws->rdbPegarTexto->isChecked())
        c.metodo = QStringLiteral("texto");
    else if (ws->rdbPegarFonte->isChecked())
        c.metodo = QStringLiteral("fonte");
    c.pontoClique = ws->edtPontoClique->text();
    c.cliqueVezes = ws->edtCliqueVezes->text();
    c.repetir = ws->edtRepetir->text();
    c.descricao = ws->edtDescricao->text();
    return c;
}

void PainelScripts::SpeedButton2Click()
{
    // An empty gModo means nothing was opened or cleared yet, so the first save inserts.
    if (gModo.isEmpty()) {
        gModo = QStringLiteral("inserir");
        ws->pnRegistroAberto->hide();
    }
    saveConfig(gNome, gModo);
}

void PainelScripts::saveConfig(QString nome, const QString &modo)
{
    // textoDoScript builds the new text from the last loaded script text and the current fields;
    // zerarCampos empties this base text for a fresh script.
    const QString configAtual = gConfigAtual;
    if (nome.isEmpty())
        nome = QInputDialog::getText(this, QStringLiteral("Nome do script"),
                                     QStringLiteral("Informe o nome do script:"));
    // A cancelled box stops before the name check: an imported script
    // without a name must not make a cancel look like a name in use.
    if (nome.isEmpty())
        return;
    const bool inserir = modo == u"inserir";
    QString erro;
    // Names are checked for duplicates only when inserting. An update keeps gNome, which the open
    // record already holds.
    if (inserir) {
        QList<RegistroScript> iguais;
        if (!scriptsComNome(nome, iguais, erro))
            lancar(erro);
        if (!iguais.isEmpty()) {
            msgErro(QStringLiteral("Este nome não pode ser usado, pois já existe"));
            return;
        }
    }
    const QString texto = textoDoScript(configAtual, camposDaTela(), ws->gEscala);
    qint64 chave = gAberto.chave;
    // inserirScript writes the new record's key into chave, which the reselect below uses.
    if (inserir) {
        if (!inserirScript(nome, texto, chave, erro))
            lancar(erro);
    } else {
        // The open script's record, never merely the grid's current row; one
        // deleted meanwhile leaves nothing to update.
        if (chave < 0)
            return;
        bool existia = false;
        if (!atualizarScript(chave, nome, texto, existia, erro))
            lancar(erro);
        if (!existia)
            return;
    }
    // Listing again, selecting and reloading make the saved record the open one in "editar" mode.
    // For example, inserting "Loja" with key 12 leads irPara(12), then loadConfig sets gAberto to
    // key 12.
    abrirListaDeScripts();
    irPara(chave);
    loadConfig(texto);
    msgInformacao(kSalvou, 1);
}

void PainelScripts::zerarCampos()
{
    for (QLineEdit *e : {ws->edtURL, ws->edtDescricao, ws->edtPontoClique, ws->edtCliqueVezes, ws->edtRepetir,
                         ws->edtContendo, ws->edtEntre1, ws->edtEntre2})
        e->clear();
    // "800,600" is the browser size a fresh script starts with; the radio buttons keep their
    // current state.
    ws->edtTamanhoNavegador->setText(QStringLiteral("800,600"));
    gConfigAtual.clear();
}

void PainelScripts::btnInserirClick()
{
    // The New action is a closed banner with emptied fields.
    fecharRegistroAberto();
    zerarCampos();
}

// Leaves no open record and sets insert mode, so the next save asks for a name and creates a new
// script.
void PainelScripts::fecharRegistroAberto()
{
    ws->pnRegistroAberto->hide();
    gModo = QStringLiteral("inserir");
    gNome.clear();
    gAberto = RegistroScript();
}

void PainelScripts::btnRenomearClick()
{
    // Renaming acts on the grid's current row, which need not be the open script.
    const RegistroScript r = registroAtual();
    if (r.chave < 0)
        return;
    const QString novo = obterValor(QStringLiteral("Nome desta configuração"), r.nome, 250);
    if (novo.isEmpty())
        return;
    QString erro;
    if (!renomearScript(r.chave, novo, erro))
        lancar(erro);
    // Only the open script's name follows: a later save must not give the
    // open script the name of another one renamed meanwhile.
    if (r.chave == gAberto.chave) {
        gNome = novo;
        gAberto.nome = novo;
    }
    abrirListaDeScripts();
    msgInformacao(kSalvou, 1);
}

// Deleting the open script leaves its key in gAberto; a later save then finds no record to update
// and stops silently.
void PainelScripts::btnExcluirClick()
{
    const RegistroScript r = registroAtual();
    if (r.chave < 0)
        return;
    if (msgPergunta(QStringLiteral("Apagar a configuração ") + r.nome + QStringLiteral("?")) != 6)
        return;
    QString erro;
    if (!excluirScript(r.chave, erro))
        lancar(erro);
    abrirListaDeScripts();
}

void PainelScripts::fazerBackup()
{
    const RegistroScript r = registroAtual();
    if (r.chave < 0)
        return;
    // The proposed file is named after the script through nomeDeArquivoPara and placed in the
    // backup folder.
    const QString pasta = pastaDeBackup();
    const QString arquivo = escolherArquivo(this, QStringLiteral("Fazer backup do script selecionado"),
                                            QDir(pasta).filePath(nomeDeArquivoPara(r.nome)),
                                            QStringLiteral("Arquivo texto (*.txt)"), true);
    if (arquivo.isEmpty())
        return;
    // The backup text is written as UTF-8, and its containing folder is opened after a successful
    // write.
    const ResultadoGravacao gravacao = gravarArquivoTexto(arquivo, textoDoBackup(r.texto, r.nome), Codificacao::Utf8);
    if (!gravacao.ok())
        lancar(gravacao.mensagem());
    abrirPasta(QFileInfo(arquivo).absolutePath());
}

void PainelScripts::importarBackup()
{
    const QString pasta = pastaDeBackup();
    const QString arquivo = escolherArquivo(this, QStringLiteral("Importar script de um backup"), pasta,
                                            QStringLiteral("Arquivo texto (*.txt);;Todos os formatos (*)"), false);
    if (arquivo.isEmpty())
        return;
    TextoDecodificado lido;
    QString erro;
    if (!lerArquivoTexto(arquivo, lido, erro))
        lancar(erro);
    qint64 chave = -1;
    // The name is read from the backup's own text. An insert failure is shown as a message here
    // instead of being thrown.
    if (!inserirScript(nomeDoArquivoDeScript(lido.texto), aparar(lido.texto), chave, erro)) {
        msgErro(QStringLiteral("Houve um erro ao salvar o script"));
        return;
    }
    abrirListaDeScripts();
}

void PainelScripts::baixarExemplos()
{
    // The answer decides whether downloaded examples replace scripts that have the same name.
    const bool substituir =
        msgPergunta(QStringLiteral("Sobrepor com a versão mais nova online se uma plataforma com mesmo nome "
                                   "estiver cadastrada")) == 6;
    if (TdtmPrincipal *dtm = janelas().dtmPrincipal)
        dtm->baixarExemplosOnline(substituir);
}

// Arrow-key releases in the grid reload the new row's script. A click on the banner or its label
// closes the open record. A click on the description shows its text in a help box. No event is
// consumed: each one still goes to the base filter.
bool PainelScripts::eventFilter(QObject *alvo, QEvent *evento)
{
    if (alvo == dbgRepo && evento->type() == QEvent::KeyRelease) {
        const int tecla = static_cast<QKeyEvent *>(evento)->key();
        if (tecla == Qt::Key_Up || tecla == Qt::Key_Down)
            selecionar();
    } else if ((alvo == mBanner || alvo == lbRegistroAberto) && evento->type() == QEvent::MouseButtonRelease) {
        fecharRegistroAberto();
    } else if (alvo == mDescricao && evento->type() == QEvent::MouseButtonRelease) {
        if (!ws->edtDescricao->text().isEmpty()) {
            msgAjuda(ws->edtDescricao->text(), 0, 350);
            ws->edtDescricao->setFocus();
        }
    }
    return QWidget::eventFilter(alvo, evento);
}
