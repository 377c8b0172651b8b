#pragma once
// The status logic of the workbench's current document: which actions are enabled, which
// controls are shown, the captions and the lock of an authorised note's header, from the mode,
// the page, the document and the header's state. One pure function, so that the frame applies
// its result and the user's rights in one place.
#include <QMap>
#include <QString>
#include <functional>

enum class TEstadoCabecalho { Fechado, Navegando, Editando, Inserindo };

struct TEntradaStatusNotas {
  // "S" standalone NF-e program, "E" back office.
  QString modo = QStringLiteral("E");
  // The notebook page shown ("PESQUISA", "EDICAO", "NFE", "NFEFERRAMENTAS").
  QString pagina = QStringLiteral("PESQUISA");
  int tiporegistro = 0;
  int saidaentrada = 0;
  QString statusnfe;
  int tipocliforn = 0;
  TEstadoCabecalho estado = TEstadoCabecalho::Fechado;
  // Rows of the list.
  int registros = 0;
  int formadeemissao = 0;
  double valortotalnota = 0;
  // The user's right to an action (by its object name); empty: every right.
  std::function<bool(const QString& acao)> direito{};
};

struct TStatusNotas {
  // Enabled state of actions and menu entries, by object name; the status logic sets only the
  // names present (each already combined with the user's right).
  QMap<QString, bool> habilitado;
  // Visibility of actions and controls, by object name; only the names present are set.
  QMap<QString, bool> visivel;
  // Captions of actions and labels, by object name.
  QMap<QString, QString> texto;
  // The access-key box is read-only.
  bool chaveSomenteLeitura = false;
  // BloqueiaCabecalho: the header's editors are disabled, except, for kind 12, the dates.
  bool cabecalhoBloqueado = false;
  bool datasLiberadas = false;
  // False while the header dataset is closed: the steps that need it were not computed.
  bool cabecalhoAberto = false;
};

// Object names that the status logic sets, shared with the frame's controls.
namespace nomesstatus {
inline const QString fotoFornecedor = QStringLiteral("imgFornecedor");
inline const QString fotoCliente = QStringLiteral("imgCliente");
inline const QString lbTabelaPreco = QStringLiteral("lbTabelaPreco");
inline const QString cbTabelaPreco = QStringLiteral("cbTabelaPreco");
inline const QString lbNumeroNota = QStringLiteral("lbNumeroNota");
inline const QString edNumeroNota = QStringLiteral("edNumeroNota");
inline const QString lbNumeroCompra = QStringLiteral("lbNumeroCompra");
inline const QString lbDataEntradaSaida = QStringLiteral("lbDataEntradaSaida");
inline const QString lbPessoa = QStringLiteral("lbPessoa");
inline const QString mnImportarXML = QStringLiteral("mnImportarXML");
inline const QString mnCancelarNFePorXML = QStringLiteral("mnCancelarNFePorXML");
inline const QString btnImportar = QStringLiteral("btnImportar");
inline const QString btnNovaReferencia = QStringLiteral("btnNovaReferencia");
inline const QString mnDANFENotaAtual = QStringLiteral("mnDANFENotaAtual");
inline const QString mnMarcarNaoCancelada = QStringLiteral("mnMarcarNaoCancelada");
inline const QString pnJustificativa = QStringLiteral("pnJustificativa");
inline const QString pnTotalNota = QStringLiteral("pnTotalNota");
}  // namespace nomesstatus

// Dt_Notas_LancDataChange: the state of the workbench for a document.
TStatusNotas Dt_Notas_LancDataChange(const TEntradaStatusNotas& e);
