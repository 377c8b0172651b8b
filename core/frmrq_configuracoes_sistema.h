#pragma once
// "Configurações do sistema": the current store's configuration row, its side tables and the
// workstation's quote settings, page by page; "[F8] - &OK" saves, "[ESC] - &Cancelar" leaves.
// Each page is built in a source file of its own; the rules and the save are
// TConfiguracoesSistema's.
#include <QDialog>
#include <QList>
#include <QPair>
#include <QVariant>
#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QScrollArea;
class QTabWidget;
class QTableView;
class TConfiguracoesSistema;
class TGrupoOpcoes;
namespace zun::data {
class TDataBinder;
class TDataSet;
class TDataSetModel;
}  // namespace zun::data

class tfrmrq_configuracoes_sistema : public QDialog {
  Q_OBJECT
 public:
  explicit tfrmrq_configuracoes_sistema(QWidget* dono = nullptr);
  ~tfrmrq_configuracoes_sistema() override;

  TConfiguracoesSistema& Logica() const { return *logica_; }
  // Shows the page and its sub-page of these captions.
  Q_INVOKABLE void AbrirNaPagina(const QString& pagina, const QString& subpagina);

  QTabWidget *pcPrincipal = nullptr, *pcEmpresa = nullptr, *pcOpcoes = nullptr, *pcPDV = nullptr;
  QScrollArea* sbVendas = nullptr;
  QPushButton *btOK = nullptr, *btCancelar = nullptr;
  // Company and accountant.
  QLineEdit *edCodCidade = nullptr, *edCodCidadeContador = nullptr, *edNOMEFANTASIA = nullptr;
  QLabel *imgLogo = nullptr, *imgFotoPDV = nullptr;
  QPushButton* btExcluirFoto = nullptr;
  // E-mail.
  QLineEdit* edSenha = nullptr;
  QCheckBox *ckMostrarSenha = nullptr, *ckLimparSenha = nullptr;
  QComboBox *cbDefaultCharset = nullptr, *cbIDECharset = nullptr;
  // Increase and discount.
  QWidget *pnAcrescimoModo = nullptr, *pnAcrescimoMaximo = nullptr, *pnDescontoModo = nullptr,
          *pnDescontoMaximo = nullptr;
  QLabel *lbValorEtiqueta = nullptr, *lbDecimaisEtiqueta = nullptr, *lbJurosDia = nullptr;
  QCheckBox* ckCOMANDASCONTINUAS = nullptr;
  // Grids and their buttons.
  QTableView *grComissoes = nullptr, *grRegras = nullptr, *grTiposEntrada = nullptr;
  QPushButton *btGrupoNovo = nullptr, *btGrupoEditar = nullptr, *btGrupoSalvar = nullptr,
              *btGrupoCancelar = nullptr, *btGrupoExcluir = nullptr;
  QPushButton *btRegraNovo = nullptr, *btRegraEditar = nullptr, *btRegraSalvar = nullptr,
              *btRegraCancelar = nullptr, *btRegraExcluir = nullptr;
  // Quote settings.
  QCheckBox *ckImpDePorc = nullptr, *ckRelatorioGraf = nullptr, *ckSemPreview = nullptr;
  QLineEdit* edVencOrc = nullptr;
  QPlainTextEdit *mmRodape = nullptr, *mmObs = nullptr;

 protected:
  void keyPressEvent(QKeyEvent* e) override;
  bool eventFilter(QObject* alvo, QEvent* e) override;
  void done(int r) override;

 private:
  // Puts the cursor in the first control of the page shown.
  void focaPrimeiroCampo();
  // The pages, each in its own source file.
  QWidget* montaEmpresa();
  QWidget* montaContador();
  QWidget* montaOpcoesGeral();
  QWidget* montaEmail();
  QWidget* montaCadastros();
  QWidget* montaTributos();
  QWidget* montaPermissoesPDV();
  QWidget* montaCupom();
  QWidget* montaDiversos();
  QWidget* montaVendas();
  QWidget* montaFinanceiro();

  // Controls bound to a column of the configuration row (or of another dataset's binder).
  QLineEdit* texto(QWidget* pai, const char* campo, int tamanho = 0);
  // A money, rate or quantity edit with the decimal comma, at 2 places (3 for weights and quantities).
  QLineEdit* numero(QWidget* pai, const char* campo, zun::data::TDataBinder* ligacao = nullptr,
                    int casas = 2);
  QCheckBox* marca(QWidget* pai, const char* campo, const QString& rotulo, bool invertida = false,
                   zun::data::TDataBinder* ligacao = nullptr);
  TGrupoOpcoes* opcoes(QWidget* pai, const char* campo, const QString& titulo,
                       const QList<QPair<QVariant, QString>>& itens, bool emLinha = true);
  QComboBox* lista(QWidget* pai, const char* campo, const QStringList& itens, bool editavel = false);
  QPushButton* botao(QWidget* pai, const char* nome, const QString& rotulo);
  // Label and control pairs on a grid of `colunas` pairs per row.
  static QGridLayout* grade(QWidget* pagina, const QList<QPair<QString, QWidget*>>& campos, int colunas);
  QTableView* tabela(QWidget* pai, const char* nome, zun::data::TDataSet* dados, const QStringList& campos,
                     const QStringList& titulos);

  // Runs a handler; a refusal is shown on its control, any other failure goes to the
  // application's handler.
  void executa(const std::function<void()>& f);
  // What follows the configuration row: the rules, the labels, the city codes, the pictures.
  void atualizaRegras();
  void atualizaBotoesComissao();
  void escolheCidade(bool contador, const QString& texto);
  void pesquisaNCM();
  void pesquisaCEST();
  void novaConta();
  void escolheImagem(bool logo);
  void excluiGrupoOuRegra(zun::data::TDataSet* d);
  void mostraCharsets();
  void rolaVendas(int delta);

  std::unique_ptr<TConfiguracoesSistema> logica_;
  zun::data::TDataBinder *ligacoes_ = nullptr, *ligacoesPermissoes_ = nullptr;
  QList<TGrupoOpcoes*> gruposAcrescimo_;
  bool atualizando_ = false;
};
