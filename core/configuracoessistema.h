#pragma once
// The system configuration's logic (no widgets): the current store's CONFSISTEMA row with its
// city, accountant's city and service item, the counter-sale permissions, the commission groups
// and rules, the entry types, the accounts and NCM lists, the tax rates, the quote settings of
// the workstation, the enable and visibility rules of the form, its checks and its save: the row,
// the city columns, the e-mail password and the permissions in one transaction, then the quote
// settings, then the data module's configuration reopened.
#include <QByteArray>
#include <QImage>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>

#include "core/escolhacidade.h"

class TRQDados;
class TLXQuery;
namespace zun::data {
class TDataSet;
}

class TConfiguracoesSistema : public QObject {
  Q_OBJECT
 public:
  explicit TConfiguracoesSistema(TRQDados& dados, QObject* dono = nullptr);
  ~TConfiguracoesSistema() override;

  TLXQuery *TBConfig, *TBPermBalcao, *TBComissoes, *TBComissaoRegras, *TBTiposEntradas, *TBContas, *TBNCM,
      *TRIBUTOS;

  // The quote settings of the workstation ("orcamento\config").
  struct TOrcamento {
    bool perguntaImprimir = true;             // "impdeporc"
    QString validade = QStringLiteral("10");  // "vencorc"
    QString rodape, obs;                      // "rodape", "obs"
    bool grafico = false;                     // "relatoriograf"
    bool semPreview = false;                  // "sempreview"
  };

  // Creation: the duplicate-name column, then every dataset; the permissions row in edit (or
  // inserted when the table has none).
  void Abrir();
  // Show: the store's row in edit, or a new row when the store has none; blank price labels
  // get "Revenda A" to "Revenda D".
  void Mostrar();
  TOrcamento LerOrcamento();

  // --- rules of the controls
  // JUROSAOMES / 30, "0,10 %".
  static QString JurosAoDia(double jurosAoMes);
  static QString TextoTributo(double valor);
  // "Números contínuo de comandas" is shown only for a night club.
  bool MostraComandasContinuas();
  // The increase (or discount) mode is enabled when allowed (1), its maximum when in percent.
  static bool ModoHabilitado(const QVariant& permite) { return permite.toInt() == 1; }
  static bool MaximoHabilitado(const QString& percentualOuValor) {
    return percentualOuValor == QLatin1String("P");
  }
  // The charsets the mail component converts, and a stored one that is not among them last.
  static QStringList Charsets(const QString& armazenado);
  static int IndiceCharset(const QString& armazenado);
  // The captions of the scale-label sample: value or weight, and its decimals.
  struct TRotulosBalanca {
    QString rotulo, decimais;
  };
  static TRotulosBalanca RotulosBalanca(const QString& precoOuPeso);
  // A change of "Etiquetas da balança com..." while editing: unset decimals become 2 (value) or 3.
  void MudouEtiquetaBalanca();
  // Which buttons of the commission groups and rules are enabled.
  struct TBotoesComissao {
    bool grupoNovo = false, grupoEditar = false, grupoSalvar = false, grupoCancelar = false,
         grupoExcluir = false;
    bool regraNovo = false, regraEditar = false, regraSalvar = false, regraCancelar = false,
         regraExcluir = false;
  };
  TBotoesComissao BotoesComissao() const;
  // Sorts a grid's dataset by a column; the same column again reverses the order.
  static void OrdenarPor(zun::data::TDataSet& d, const QString& campo);

  // --- actions
  void DefineCidadeEmpresa(const TCidadeEscolhida& c);
  void DefineCidadeContador(const TCidadeEscolhida& c);
  // Leaving the trade name while editing: it becomes the company name when that is empty.
  void CopiaNomeFantasia();
  // The provider's SMTP settings (its host a workstation setting).
  void ConfiguracoesGoogle();
  QString HostSmtpGoogle();
  void CarregaLogo(const QString& arquivo);
  void LimpaLogo();
  // A ".bmp" becomes JPEG (quality 65) in memory; any other file is stored as it is.
  void CarregaFotoPDV(const QString& arquivo);
  void LimpaFotoPDV();
  bool TemFotoPDV() const;
  // The stored picture (JPEG); null when empty or unreadable.
  QImage FotoPDV() const;
  QImage Logo() const;
  void DefineNCM(const QString& ncm);
  void DefineCEST(const QString& cest);
  void DefineItemGorjeta(int produto);
  // "Produto" of the entry types: the current type (a new one when the list is empty) gets it.
  void ProdutoDoTipoEntrada(int produto);
  void ReabreContas();

  // --- the e-mail password, never read back into the form
  bool TemSenhaGravada() const { return !senhaGravada_.isEmpty(); }
  QString SenhaDigitada;     // typed in this dialog; empty keeps the stored one
  bool LimparSenha = false;  // "Limpar senha": the stored one is cleared

  // --- closing
  // Before closing: a pending entry-type edit is posted.
  void AntesDeFechar();
  // OK. A refusal (ERecusa) or a database error leaves nothing written and the datasets as
  // they were typed.
  void Gravar(const TOrcamento& orcamento);
  void Cancelar();

 private:
  void configCalc(zun::data::TDataSet& d);
  void configAntesDeGravar(zun::data::TDataSet& d);
  void abrirConfig();
  void recarregaRegras();
  TRQDados& dados_;
  QString senhaGravada_;
  // The last lookups of the calculated fields (the row recalculates on every change).
  struct TCidade {
    int chave = -1;
    QString cidade, estado;
    QVariant codigo;
  } cidade_, cidadeContador_;
  int gorjeta_ = -1;
  QString nomeGorjeta_;
};
