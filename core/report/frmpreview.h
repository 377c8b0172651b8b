#pragma once
// "Preview": the full-screen report window of the registries, finance and product forms. Two ways
// of use: a caller's own report shown non-modally (MostrarRelatorio; closing frees the window), or
// a template of the folder "rel" over the window's query TIBQuery shown modally (MostrarModelo).
// Besides the one preview's commands it sends the report as a PDF by e-mail and opens the store's
// e-mail settings.
#include <QStringList>
#include <QVariantMap>

#include "core/report/janelapreview.h"
#include "platform/ui/tiposmensagem.h"

class QTreeWidget;
class TLigacaoRelatorio;
class TLXQuery;

class tfrmpreview : public TJanelaPreview {
  Q_OBJECT
  Q_PROPERTY(QString varEmailDestinatario MEMBER varEmailDestinatario)
  Q_PROPERTY(QString varNomeCliente MEMBER varNomeCliente)
  Q_PROPERTY(QString varDescricao MEMBER varDescricao)
 public:
  Q_INVOKABLE explicit tfrmpreview(QWidget* owner = nullptr);
  ~tfrmpreview() override;

  // The e-mail dialog's presets (each only when not blank).
  QString varEmailDestinatario, varNomeCliente, varDescricao;

  TLXQuery* TIBQuery;        // "frxDBDataset1"
  TLXQuery* IBOQueryTOTAIS;  // "frxDBDatasetTOTAIS"
  TLigacaoRelatorio *frxDBDataset1, *frxDBDataset2;
  QTreeWidget* AliasesLV;  // hidden: "User name", "Original name"
  QToolButton *bsSkinSpeedButton1, *bsSkinSpeedButton2;

  // A report of the caller in a new window, shown non-modally; the window frees itself on close.
  static tfrmpreview* MostrarRelatorio(const TRelatorio& relatorio, QWidget* owner = nullptr);
  // A template of "rel" ("rel\clientes.fr3") over TIBQuery with the SQL and parameters, shown
  // modally; the layout reads the query as "frxDBDataset1" and also under `nomeDataSet` when one
  // is given. A missing template gives "o arquivo deste relatório não foi encontrado" instead, in
  // a message of kind `tipoFalta`. False when the template was missing.
  static bool MostrarModelo(const QString& modelo, const QString& sql, const QVariantMap& parametros = {},
                            QWidget* owner = nullptr, const QString& nomeDataSet = QString(),
                            TMsgDlgType tipoFalta = mtError);
  // Loads a template and gives it the window's two datasets.
  bool AbreModelo(const QString& nome, const QString& pasta = QString());

  // Rebuilds the field aliases of a report dataset from its fields (the caption rule).
  void reset(TLigacaoRelatorio* dataset);
  // Fills AliasesLV from "name=caption" pairs.
  void buildaliaslist(const QStringList& pares);
  // The caption of a field name: "_" becomes a blank, and a blank goes between two lower-case
  // letters ("NOME_CLIENTE" gives "NOME CLIENTE", "abcde" gives "a b c d e").
  static QString LegendaDoCampo(const QString& campo);
  // The subject of the next e-mail: after its first " - " the next number of the five
  // characters that follow (0 when not a number); a subject without " - " unchanged.
  static QString ProximoAssunto(const QString& assunto);

  // The report e-mail: the dialog, then the PDF of the pages attached inline as "Relatorio.PDF".
  void EnviarEmail();
  // The store's e-mail settings in the configuration form.
  void AbrirConfiguracaoEmail();
};
