#pragma once
// "Gerar etiquetas de clientes": mailing labels of the active clients, of one city or of all
// (the default), or of the birthdays between two days of the year; the template
// "rel/etiquetasclientes.xml" prints them (dataset "Etiquetas"). Whoever opens it, it lists
// clients.
#include <QDate>
#include <QDialog>
#include <QVariantMap>

class QComboBox;
class QDateEdit;
class QGroupBox;
class QKeyEvent;
class QPushButton;
class QRadioButton;
class TLXQuery;

class tfrmovetiquetasclientes : public QDialog {
  Q_OBJECT
 public:
  enum TModo { meCidade = 0, meAniversario = 1, meBairro = 2 };
  explicit tfrmovetiquetasclientes(QWidget* dono = nullptr);

  // The labels' statement and parameters: a city key of 0 is every city. Birthdays are
  // compared as month x 100 + day, over the year's end when the start lies after the end.
  static QString Sql(TModo modo, int cidade, const QDate& inicio, const QDate& fim, QVariantMap& parametros);

  QRadioButton *rbCidade, *rbAniversario, *rbBairro;
  QGroupBox *grClientesPor, *pnAniversarios, *pnCidades;
  QDateEdit *dtInicio, *dtFim;
  QComboBox* cbCidade;
  QPushButton *btOK, *btCancelar;
  TLXQuery* TBCidades;

  TModo Modo() const;
  int CidadeEscolhida() const;

 protected:
  void keyPressEvent(QKeyEvent* e) override;

 private:
  void confirmar();
  void mostraPaineis();
};
