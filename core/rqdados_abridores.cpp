// The data module's openers: each creates a search dialog, registry or picker of a room above
// through the form registry, prepares it through its published parts (properties, invokable
// routines, named child controls and datasets), shows it modally, reads the answer back and
// frees it, also when a step failed.
#include <QBuffer>
#include <QDateEdit>
#include <QDialog>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QTimeEdit>
#include <memory>

#include "core/abreformularios.h"
#include "core/lxquery.h"
#include "core/rqdados.h"
#include "core/rqdados_colunas.h"
#include "platform/ui/frmdialogo.h"
#include "platform/ui/uiservicos.h"

using zun::data::TDataSet;

namespace {

// A dialog of a room above, made by the form registry; freed with this object.
class TDialogoRegistrado {
 public:
  explicit TDialogoRegistrado(const QString& classe) : classe_(classe) {
    form_.reset(TRegistroFormularios::Criar(classe));
    dialogo_ = qobject_cast<QDialog*>(form_.get());
    if (!dialogo_)
      throw EOvException(QStringLiteral("O formulário \"%1\" não abre como diálogo.").arg(classe));
    dialogo_->setProperty("classeRegistrada", classe);
    TTela::Registrar(dialogo_);
  }
  QDialog& operator*() const { return *dialogo_; }
  QDialog* operator->() const { return dialogo_; }

  int Executar() const { return TUIServicos::Atual().ExecutarModal(*dialogo_); }
  bool Aceito(int resultado) const { return resultado == QDialog::Accepted; }

  template <class T>
  T& Filho(const char* nome) const {
    T* w = dialogo_->findChild<T*>(QString::fromLatin1(nome));
    if (!w) {
      // Datasets keep the names their forms give them, in any letter case.
      for (T* c : dialogo_->findChildren<T*>())
        if (c->objectName().compare(QLatin1String(nome), Qt::CaseInsensitive) == 0) return *c;
      throw EOvException(
          QStringLiteral("O formulário \"%1\" não tem \"%2\".").arg(classe_, QLatin1String(nome)));
    }
    return *w;
  }
  TLXQuery& Consulta(const char* nome) const { return Filho<TLXQuery>(nome); }
  void Definir(const char* propriedade, const QVariant& valor) const {
    DefinirPropriedades(*dialogo_, {{QString::fromLatin1(propriedade), valor}});
  }
  QVariant Ler(const char* propriedade) const { return dialogo_->property(propriedade); }
  QVariant Chamar(const char* rotina, const QVariantList& argumentos = {}) const {
    return ChamarRotina(*dialogo_, rotina, argumentos);
  }
  // The field of the current row of the dialog's result, as the dialog gives it.
  QVariant Campo(const QString& nome) const { return Chamar("ValorCampo", {nome}); }
  // Focuses a control when the dialog has it.
  void Focar(const char* nome) const {
    if (QWidget* w = dialogo_->findChild<QWidget*>(QString::fromLatin1(nome))) w->setFocus();
  }

 private:
  QString classe_;
  std::unique_ptr<QWidget> form_;
  QDialog* dialogo_ = nullptr;
};

// The dark overlay behind a search, for as long as the search lives.
class TSobreposicao {
 public:
  TSobreposicao() : overlay_(std::make_unique<TfrmTransparente>()) {
    TUIServicos::Atual().Mostrar(*overlay_);
  }

 private:
  std::unique_ptr<TfrmTransparente> overlay_;
};

// The answer of a search that returns key and name.
bool Escolha(const TDialogoRegistrado& d, int resultado, const QString& campoChave, const QString& campoNome,
             qint64& codigo, QString& nome) {
  if (d.Aceito(resultado)) {
    codigo = d.Campo(campoChave).toLongLong();
    nome = d.Campo(campoNome).toString();
    return true;
  }
  codigo = -1;
  nome.clear();
  return false;
}

// The pre-search of the client, user and payment-method searches: the code, then the name.
void PrePesquisa(const TDialogoRegistrado& d, qint64 codigo, const QString& nome) {
  if (codigo != 0) d.Chamar("Procura", {1, QString::number(codigo)});
  if (!nome.trimmed().isEmpty()) {
    d.Filho<QLineEdit>("edPesq").setText(nome);
    d.Chamar("Procura", {2, nome});
  }
}

bool PesquisaComPrePesquisa(const QString& classe, const QString& chave, const QString& campoNome,
                            qint64& codigo, QString& nome) {
  TDialogoRegistrado d(classe);
  PrePesquisa(d, codigo, nome);
  return Escolha(d, d.Executar(), chave, campoNome, codigo, nome);
}

// The supplier and carrier searches open on the current record alone.
bool PesquisaPosicionada(const QString& classe, const QString& base, int codigoatual, qint64& codigo,
                         QString& nome) {
  TDialogoRegistrado d(classe);
  d.Definir("camposclientes", base);
  TLXQuery& q = d.Consulta("tbclientes");
  q.Close();
  q.SetSQL(base + QStringLiteral(" where f.cod_forn=:cod_forn order by cod_forn"));
  q.ParamByName(QStringLiteral("cod_forn")).SetAsInteger(codigoatual);
  q.Open();
  return Escolha(d, d.Executar(), QStringLiteral("cod_forn"), QStringLiteral("nome_razaosocial"), codigo,
                 nome);
}

// A registry opened for one record: edit only, its record query opened on the key and edited.
void EditaRegistro(const QString& classe, const char* consulta, const char* parametro, int codigo) {
  TDialogoRegistrado d(classe);
  d.Definir("apenasedicao", true);
  TLXQuery& q = d.Consulta(consulta);
  q.Close();
  q.ParamByName(QString::fromLatin1(parametro)).SetAsInteger(codigo);
  q.Open();
  q.Edit();
  d.Executar();
}

struct TInsercao {
  QString caption{};  // empty: the registry's own
  bool telaCheia = false;
  bool focaPessoa = false;
  int cancelado = -1;
};

// A registry opened for a new record; the key of the saved record, or the cancelled value.
int InsereRegistro(const QString& classe, const char* consulta, const TInsercao& como) {
  TDialogoRegistrado d(classe);
  d.Definir("apenasedicao", true);
  if (como.telaCheia) {
    if (QScreen* s = QGuiApplication::primaryScreen()) d->resize(s->geometry().size());
  }
  if (!como.caption.isEmpty()) d->setWindowTitle(como.caption);
  TLXQuery& q = d.Consulta(consulta);
  if (!q.Active()) q.Open();
  q.Append();
  if (como.focaPessoa) d.Focar("ComboPessoa");
  if (!d.Aceito(d.Executar())) return como.cancelado;
  return d.Ler("codigocliente").toInt();
}

// Reopens a caller's dataset with its controls detached.
void Reabre(TLXQuery* banco) {
  if (!banco) return;
  banco->DisableControls();
  struct TReligar {
    TLXQuery* b;
    ~TReligar() { b->EnableControls(); }
  } religar{banco};
  banco->Close();
  banco->Open();
}

const QString kServicos = QStringLiteral("tfrmrqcadastro_servicos_os");

}  // namespace

bool TRQDados::PesquisaCliente(qint64& codigocliente, QString& nomecliente) {
  return PesquisaComPrePesquisa(QStringLiteral("TfrmRQ_PesquisaRapidaClientes"), QStringLiteral("COD_CLI"),
                                QStringLiteral("NOME_RAZAOSOCIAL"), codigocliente, nomecliente);
}

bool TRQDados::PesquisaFormadePagamento(qint64& codigocliente, QString& nomecliente) {
  return PesquisaComPrePesquisa(QStringLiteral("TfrmPesquisaFormasPagamento"), QStringLiteral("CODFMPAG"),
                                QStringLiteral("FORMA"), codigocliente, nomecliente);
}

bool TRQDados::PesquisaUsuario(qint64& codigocliente, QString& nomecliente) {
  return PesquisaComPrePesquisa(QStringLiteral("TfrmPesquisaUsuarios"), QStringLiteral("CODUSUARIO"),
                                QStringLiteral("NOME_RAZAOSOCIAL"), codigocliente, nomecliente);
}

bool TRQDados::pesquisaclientecadastrado(const QString& titulo, qint64& codigocliente, QString& nomecliente) {
  TDialogoRegistrado d(QStringLiteral("TfrmRQ_PesquisaRapidaClientes"));
  d->setWindowTitle(titulo);
  return Escolha(d, d.Executar(), QStringLiteral("COD_CLI"), QStringLiteral("NOME_RAZAOSOCIAL"),
                 codigocliente, nomecliente);
}

bool TRQDados::pesquisaservico(const QString& titulo, qint64& codigocliente, QString& nomecliente) {
  TDialogoRegistrado d(QStringLiteral("tfrmrq_pesquisarapida_servicos_os"));
  d->setWindowTitle(titulo);
  return Escolha(d, d.Executar(), QStringLiteral("CODSERV"), QStringLiteral("DESCRICAO"), codigocliente,
                 nomecliente);
}

bool TRQDados::pesquisatransportadora(int codigoatual, qint64& codigocliente, QString& nomecliente) {
  return PesquisaPosicionada(QStringLiteral("tfrmrq_PesquisaTransportadoras"),
                             ColunasPesquisaTransportadoras(), codigoatual, codigocliente, nomecliente);
}

bool TRQDados::pesquisa_fornecedor(int codigoatual, qint64& codigocliente, QString& nomecliente) {
  return PesquisaPosicionada(QStringLiteral("tfrmrq_pesquisa_fornecedores"), ColunasPesquisaFornecedores(),
                             codigoatual, codigocliente, nomecliente);
}

void TRQDados::EditaCliente(int codigocliente) {
  EditaRegistro(QStringLiteral("tfrmRQ_EditarClientesMDI"), "TBClientes", "cod_cli", codigocliente);
}

void TRQDados::EditaFornecedor(int CodigoFornecedor) {
  EditaRegistro(QStringLiteral("tfrmRQ_EditarFornecedoresMDI"), "TBClientes", "cod_forn", CodigoFornecedor);
}

void TRQDados::EditaOperador(int codigocliente) {
  EditaRegistro(QStringLiteral("tfrmRQ_EditarFuncionariosMDI"), "tbFuncionarios", "codusuario",
                codigocliente);
}

int TRQDados::InserirCliente() {
  return InsereRegistro(QStringLiteral("tfrmRQ_EditarClientesMDI"), "TBClientes",
                        {QStringLiteral("Cadastro de cliente"), true, false, -1});
}

int TRQDados::InserirFornecedor() {
  return InsereRegistro(QStringLiteral("tfrmRQ_EditarFornecedoresMDI"), "TBClientes",
                        {QStringLiteral("Cadastro de fornecedores"), true, false, -1});
}

int TRQDados::InserirUsuario() {
  return InsereRegistro(QStringLiteral("tfrmRQ_EditarFuncionariosMDI"), "tbFuncionarios",
                        {QStringLiteral("Cadastro de usuários"), true, false, -1});
}

int TRQDados::InserirTransportadora() {
  return InsereRegistro(QStringLiteral("TfrmRQ_Editar_Transportadora"), "TBClientes",
                        {QString(), false, true, -1});
}

int TRQDados::NovoCliente() {
  return InsereRegistro(QStringLiteral("tfrmRQ_EditarClientesMDI"), "TBClientes",
                        {QString(), false, true, 0});
}

int TRQDados::CadastraouPesquisaCliente() {
  int resposta = 0;
  {
    TDialogoRegistrado d(QStringLiteral("TfrmNovoCliente"));
    resposta = d.Executar();
  }
  if (resposta == mrYes) return NovoCliente();
  qint64 codigo = 0;
  QString nome;
  PesquisaCliente(codigo, nome);
  return int(codigo);
}

void TRQDados::editarservico(int codigocliente, TLXQuery* banco) {
  TDialogoRegistrado d(kServicos);
  TLXQuery& q = d.Consulta("tbfabricante");
  q.Close();
  q.ParamByName(QStringLiteral("codserv")).SetAsInteger(codigocliente);
  q.Open();
  d->setWindowTitle(QStringLiteral("editar serviço"));
  q.Edit();
  if (d.Aceito(d.Executar())) {
    q.Post();
    Reabre(banco);
  } else {
    q.Cancel();
  }
}

int TRQDados::inserirservico(TLXQuery* banco) {
  TDialogoRegistrado d(kServicos);
  TLXQuery& q = d.Consulta("tbfabricante");
  d->setWindowTitle(QStringLiteral("cadastro de serviços"));
  if (!q.Active()) q.Open();
  q.Append();
  if (!d.Aceito(d.Executar())) {
    q.Cancel();
    return -1;
  }
  q.Post();
  Reabre(banco);
  return d.Ler("codigocliente").toInt();
}

void TRQDados::verificaalfanumericos() {
  TDialogoRegistrado d(QStringLiteral("tfrmprodcodcaracter"));
  d.Executar();
}

bool TRQDados::intervalodata(TDateTime& di, TDateTime& df, const QString& varcaption, const QString& texto) {
  TDateTime hi, hf;
  return IntervaloDataHora(di, df, hi, hf, varcaption, texto, false);
}

bool TRQDados::IntervaloDataHora(TDateTime& di, TDateTime& df, TDateTime& HI, TDateTime& HF,
                                 const QString& varcaption, const QString& texto, bool FiltraHora) {
  TDialogoRegistrado d(QStringLiteral("tfrmrq_selecionar_geral"));
  d->setWindowTitle(varcaption);
  d.Filho<QLabel>("lbTitulo").setText(texto);
  d.Filho<QWidget>("pnData").setVisible(true);
  d.Filho<QWidget>("pnTexto").setVisible(false);
  auto& inicio = d.Filho<QDateEdit>("dtInicio");
  auto& fim = d.Filho<QDateEdit>("dtFim");
  auto& hInicio = d.Filho<QTimeEdit>("tmInicio");
  auto& hFim = d.Filho<QTimeEdit>("tmFim");
  inicio.setFocus();
  inicio.setDate(di.toQDate());
  fim.setDate(df.toQDate());
  hInicio.setTime(HI.toQDateTime().time());
  hFim.setTime(HF.toQDateTime().time());
  hInicio.setVisible(FiltraHora);
  hFim.setVisible(FiltraHora);
  if (!d.Aceito(d.Executar())) return false;
  di = TDateTime::fromQDate(inicio.date());
  df = TDateTime::fromQDate(fim.date());
  const QTime a = hInicio.time(), b = hFim.time();
  HI = TDateTime::EncodeTime(a.hour(), a.minute(), a.second(), a.msec());
  HF = TDateTime::EncodeTime(b.hour(), b.minute(), b.second(), b.msec());
  return true;
}

void TRQDados::mostraimagemg(TDataSet& tabela, const QString& Campo, QImage& imagem) {
  try {
    const QByteArray dados = tabela.FieldByName(Campo).AsBytes();
    if (dados.isEmpty() || !imagem.loadFromData(dados, "JPEG")) imagem = QImage();
  } catch (const std::exception&) {
    imagem = QImage();
  }
}

void TRQDados::GravaImagem(TLXQuery* banco, const QString& Campo, const QString& Caminho) {
  QFile f(Caminho);
  if (!f.open(QIODevice::ReadOnly))
    throw EOvException(QStringLiteral("Não foi possível ler a imagem \"%1\".").arg(Caminho));
  const QByteArray dados = f.readAll();
  QBuffer buffer;
  buffer.setData(dados);
  QImageReader leitor(&buffer, "JPEG");
  if (leitor.read().isNull())
    throw EOvException(QStringLiteral("O arquivo \"%1\" não é uma imagem JPEG.").arg(Caminho));
  banco->FieldByName(Campo).SetAsBytes(dados);
}
