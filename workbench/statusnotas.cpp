/*
 * Derives the workbench's whole state for one document from a plain input, touching no widget or
 * dataset. The steps run in order and write into maps by object name, so a later step replaces an
 * earlier value for the same name. Steps 1 to 5 run even with the header closed; step 6 needs it
 * open.
 */
#include "workbench/statusnotas.h"

#include "base/formato.h"
#include "documents/venda.h"

namespace ns = nomesstatus;

TStatusNotas Dt_Notas_LancDataChange(const TEntradaStatusNotas& e) {
  TStatusNotas s;
  const bool autorizada = NotaAutorizada(e.statusnfe);
  const bool editando = e.estado == TEstadoCabecalho::Editando || e.estado == TEstadoCabecalho::Inserindo;
  const bool navegando = e.estado == TEstadoCabecalho::Navegando;
  const bool standalone = e.modo == QLatin1String("S");
  const bool saida = e.saidaentrada != 0;
  // The user's right can only take away: it is asked only when the status already allows the
  // action, and a missing function denies nothing.
  auto habilita = [&](const QString& acao, bool status) {
    s.habilitado[acao] = status && (!e.direito || e.direito(acao));
  };

  // 1. The person's picture.
  s.visivel[ns::fotoFornecedor] = e.tipocliforn == 0;
  s.visivel[ns::fotoCliente] = e.tipocliforn != 0;

  // 2. Outgoing or incoming document.
  s.visivel[ns::lbTabelaPreco] = saida;
  s.visivel[ns::cbTabelaPreco] = saida;
  s.chaveSomenteLeitura = saida;
  s.visivel[ns::lbNumeroNota] = saida;
  s.visivel[ns::edNumeroNota] = !saida;
  s.texto[ns::lbNumeroCompra] = saida ? QStringLiteral("Nº Venda:") : QStringLiteral("Nº Compra:");
  s.texto[ns::lbDataEntradaSaida] = saida ? QStringLiteral("Saída:") : QStringLiteral("Entrada:");
  habilita(QStringLiteral("actNotaFiscalEletronica"), saida);
  s.visivel[QStringLiteral("actExibirRetornoNota")] = saida;
  habilita(QStringLiteral("actEnviarNFEEMail"), saida && autorizada);

  // 3. The person's label.
  s.texto[ns::lbPessoa] = e.tipocliforn != 0 ? QStringLiteral("Cliente:") : QStringLiteral("Fornecedor:");

  // 4. Imports only while browsing; references and the current note's DANFE by authorisation.
  habilita(ns::mnImportarXML, navegando);
  habilita(ns::mnCancelarNFePorXML, navegando);
  habilita(ns::btnImportar, navegando);
  habilita(ns::btnNovaReferencia, !autorizada);
  habilita(ns::mnDANFENotaAtual, autorizada);

  // 5. "Confirmar [F9]" and "&Desconto".
  bool confirmar;
  // The standalone program looks only at the page, whatever the document's kind; the back office
  // needs a listed kind, an edit under way and no authorisation.
  if (standalone) {
    confirmar = e.pagina != QLatin1String("PESQUISA");
  } else {
    static const QList<int> tipos{
        trNFe, trVendaOrcamento, trCompraCancelada, trCompraOrcamento, trCompraImportada, trVendaImportada};
    confirmar = tipos.contains(e.tiporegistro) && editando && !autorizada;
  }
  // Taken before the exception below: for an authorised imported purchase in the back office, the
  // discount stays disabled while the conversion is enabled.
  habilita(QStringLiteral("actDesconto"), confirmar);
  if (e.tiporegistro == trCompraImportada && autorizada) confirmar = true;
  habilita(QStringLiteral("actConverterVenda"), confirmar);

  // 6. With the header open: editing actions, the cancel caption, the lock and the total.
  if (e.estado == TEstadoCabecalho::Fechado) return s;
  // Set only past the early return, so a reader can tell a computed false from a value left at its
  // default.
  s.cabecalhoAberto = true;
  s.visivel[ns::pnJustificativa] = e.formadeemissao == 1;
  habilita(QStringLiteral("actEditaProduto"), e.registros > 0 && navegando);
  habilita(QStringLiteral("actNovo"), navegando);
  habilita(QStringLiteral("actImportaXML"), e.estado == TEstadoCabecalho::Inserindo);
  // Replaces the value of step 2: an outgoing document being browsed was enabled there and is
  // disabled here.
  habilita(QStringLiteral("actNotaFiscalEletronica"), editando);
  habilita(QStringLiteral("actSalvar"), editando);
  // In the standalone program an authorised note keeps this action while browsing, since on the
  // list page it becomes the cancelling of the note itself.
  habilita(QStringLiteral("actCancelar"), editando || (standalone && autorizada));
  s.texto[QStringLiteral("actCancelar")] = autorizada && e.pagina == QLatin1String("PESQUISA")
                                               ? QStringLiteral("Cancelar NFe [ESC]")
                                               : QStringLiteral("Cancelar [ESC]");
  habilita(ns::mnMarcarNaoCancelada, e.tiporegistro == trVendaCancelada);
  s.cabecalhoBloqueado = autorizada;
  s.datasLiberadas = e.tiporegistro == trCompraImportada;
  s.texto[ns::pnTotalNota] =
      QStringLiteral("Total:  R$ ") + FormatFloat(QStringLiteral("#,##0.00"), e.valortotalnota);
  return s;
}
