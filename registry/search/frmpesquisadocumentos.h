#pragma once
// The three document searches a note is built from, one full-screen form each: the sales of
// the points of sale (TfrmPesquisaVendas), the DAV pre-sale documents (TfrmPesquisaDAV) and the
// issued notes (TfrmPesquisaNFe). The workbench reads after OK the import lists TBVI, TBItens
// and TBDescontos, the totals vTotal and vDesconto, and the current row of TBVenda.
#include <QDialog>

#include "registry/search/pesquisadocumentos.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class TGradeLista;

class TFormPesquisaDocumentos : public QDialog {
  Q_OBJECT
  Q_PROPERTY(double vTotal READ vTotal)
  Q_PROPERTY(double vDesconto READ vDesconto)
  Q_PROPERTY(int CODPDV READ CODPDV)
  Q_PROPERTY(int CODVENDA READ CODVENDA)
  Q_PROPERTY(int COD_CLI READ COD_CLI)
  Q_PROPERTY(QString ARQUIVONFE READ ARQUIVONFE)
  Q_PROPERTY(QString CFOP READ CFOP)
  Q_PROPERTY(bool DistribuirDesconto READ DistribuirDesconto)
 public:
  TFormPesquisaDocumentos(QWidget* dono, TTipoDocumentos tipo);

  TPesquisaDocumentos* Logica;
  QLabel* lbTitulo;
  QLineEdit* edPesquisa;
  QDateEdit *DI, *DF;
  QComboBox *comboPDV = nullptr, *cbPesquisa, *cbCFOP = nullptr;
  QCheckBox *chkNResumido = nullptr, *chkDesconto = nullptr, *chkIgnorarDatas = nullptr;
  QRadioButton *rbEmissao = nullptr, *rbEntradaData = nullptr, *rbImportacao = nullptr;
  QRadioButton *rbEntrada = nullptr, *rbSaida = nullptr;
  QWidget* grpNotaDe = nullptr;
  QPushButton *btnPesquisar, *btnNovoGravar, *btnCancelar, *btnAdicionar = nullptr, *btnRemover = nullptr;
  QLabel *lbTotal = nullptr, *lbDescricao = nullptr, *lbSemVendas = nullptr;
  TGradeLista *gradeVendas, *gradeProdutos, *gradeParcelas = nullptr, *gradeVI = nullptr,
                                            *gradeItens = nullptr;

  double vTotal() const { return Logica->vTotal; }
  double vDesconto() const { return Logica->vDesconto; }
  int CODPDV() const;
  int CODVENDA() const;
  int COD_CLI() const;
  QString ARQUIVONFE() const;
  QString CFOP() const;
  bool DistribuirDesconto() const;

  // Runs the search of the filter bar.
  Q_INVOKABLE void Pesquisar();
  void Adicionar();
  void Remover();

 protected:
  void done(int r) override;
  bool eventFilter(QObject* alvo, QEvent* evento) override;
  void showEvent(QShowEvent* e) override;

 private:
  void montaFiltros(QWidget* barra);
  void atualizaBotoes();
  void mostraTotal();
  QString valorCorrente(const char* campo) const;
  TTipoDocumentos tipo_;
  bool mostrado_ = false;
};

class TfrmPesquisaVendas : public TFormPesquisaDocumentos {
  Q_OBJECT
 public:
  explicit TfrmPesquisaVendas(QWidget* dono = nullptr)
      : TFormPesquisaDocumentos(dono, TTipoDocumentos::Vendas) {}
};

class TfrmPesquisaDAV : public TFormPesquisaDocumentos {
  Q_OBJECT
 public:
  explicit TfrmPesquisaDAV(QWidget* dono = nullptr) : TFormPesquisaDocumentos(dono, TTipoDocumentos::DAV) {}
};

class TfrmPesquisaNFe : public TFormPesquisaDocumentos {
  Q_OBJECT
 public:
  explicit TfrmPesquisaNFe(QWidget* dono = nullptr) : TFormPesquisaDocumentos(dono, TTipoDocumentos::NFe) {}
};
