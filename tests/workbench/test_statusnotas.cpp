// The status logic of the current document, as a table.
#include <gtest/gtest.h>

#include "workbench/statusnotas.h"

namespace {
// Builds an input with the fields the rules depend on. The one number saida fills both
// saidaentrada and tipocliforn, so an outgoing document always comes with the matching kind of
// person here. Fields not set keep their defaults; a test that needs a total, a form of issue or a
// user right sets it on the returned value.
TEntradaStatusNotas entrada(const char* modo, const char* pagina, int tipo, int saida, const char* status,
                            TEstadoCabecalho estado) {
  TEntradaStatusNotas e;
  e.modo = QString::fromLatin1(modo);
  e.pagina = QString::fromLatin1(pagina);
  e.tiporegistro = tipo;
  e.saidaentrada = saida;
  e.tipocliforn = saida;
  e.statusnfe = QString::fromLatin1(status);
  e.estado = estado;
  e.registros = 3;
  return e;
}
}  // namespace

TEST(StatusNotas, AcoesELegendasPorDocumento) {
  using E = TEstadoCabecalho;
  // One row is an input and the results expected from it; confirmar is read from actConverterVenda
  // and desconto from actDesconto.
  struct Caso {
    const char* nome;
    TEntradaStatusNotas e;
    bool cancelar;
    const char* legendaCancelar;
    bool confirmar, desconto, bloqueado, datasLiberadas;
  };
  // Neighbouring rows differ in little, to show what decides. Status 100 and 150 give the same
  // result for a sale being browsed. The caption names the NFe just while browsing an authorised
  // document; during an edit ESC cancels the edit, so the same status 100 shows the plain caption.
  // In these rows the header is locked exactly when there is a status, and the dates are free
  // exactly for type 12. The browsed import with 150 has the NFe caption but a disabled action,
  // unlike the sale with 150.
  const Caso casos[] = {
      {"autorizada 100 na pesquisa", entrada("S", "PESQUISA", 0, 1, "100", E::Navegando), true,
       "Cancelar NFe [ESC]", false, false, true, false},
      {"autorizada 150 na pesquisa", entrada("S", "PESQUISA", 0, 1, "150", E::Navegando), true,
       "Cancelar NFe [ESC]", false, false, true, false},
      {"autorizada em edição", entrada("S", "EDICAO", 0, 1, "100", E::Editando), true, "Cancelar [ESC]", true,
       true, true, false},
      {"não autorizada na pesquisa", entrada("S", "PESQUISA", 3, 1, "", E::Navegando), false,
       "Cancelar [ESC]", false, false, false, false},
      {"orçamento de compra em edição", entrada("E", "EDICAO", 6, 0, "", E::Editando), true, "Cancelar [ESC]",
       true, true, false, false},
      {"compra confirmada em edição", entrada("E", "EDICAO", 2, 0, "", E::Editando), true, "Cancelar [ESC]",
       false, false, false, false},
      {"importada autorizada", entrada("E", "EDICAO", 12, 0, "100", E::Editando), true, "Cancelar [ESC]",
       true, false, true, true},
      {"importada autorizada fora do prazo", entrada("E", "PESQUISA", 12, 0, "150", E::Navegando), false,
       "Cancelar NFe [ESC]", true, false, true, true},
      {"importada sem autorização", entrada("E", "EDICAO", 12, 0, "", E::Inserindo), true, "Cancelar [ESC]",
       true, true, false, true},
  };
  for (const Caso& c : casos) {
    // Names the row in a failure message, since the checks below are shared by the whole table.
    SCOPED_TRACE(c.nome);
    const TStatusNotas s = Dt_Notas_LancDataChange(c.e);
    EXPECT_EQ(s.habilitado.value(QStringLiteral("actCancelar")), c.cancelar);
    EXPECT_EQ(s.texto.value(QStringLiteral("actCancelar")), QString::fromUtf8(c.legendaCancelar));
    EXPECT_EQ(s.habilitado.value(QStringLiteral("actConverterVenda")), c.confirmar);
    EXPECT_EQ(s.habilitado.value(QStringLiteral("actDesconto")), c.desconto);
    EXPECT_EQ(s.cabecalhoBloqueado, c.bloqueado);
    EXPECT_EQ(s.datasLiberadas, c.datasLiberadas);
  }
}

TEST(StatusNotas, EntradaESaidaMostramControlesDiferentes) {
  // A purchase of type 6 under edit, the same input as the table's purchase quote, here checked
  // for controls and captions.
  const TStatusNotas compra =
      Dt_Notas_LancDataChange(entrada("E", "EDICAO", 6, 0, "", TEstadoCabecalho::Editando));
  EXPECT_TRUE(compra.visivel.value(nomesstatus::edNumeroNota));
  // The note number is typed in on a purchase, so the edit box takes the place of the label.
  EXPECT_FALSE(compra.visivel.value(nomesstatus::lbNumeroNota));
  EXPECT_EQ(compra.texto.value(nomesstatus::lbNumeroCompra), QStringLiteral("Nº Compra:"));
  EXPECT_EQ(compra.texto.value(nomesstatus::lbDataEntradaSaida), QStringLiteral("Entrada:"));
  EXPECT_EQ(compra.texto.value(nomesstatus::lbPessoa), QStringLiteral("Fornecedor:"));
  // The access key can be edited on a purchase and is read-only on the sale below.
  EXPECT_FALSE(compra.chaveSomenteLeitura);
  EXPECT_FALSE(compra.visivel.value(nomesstatus::cbTabelaPreco));
  EXPECT_FALSE(compra.habilitado.value(QStringLiteral("actEnviarNFEEMail")));
  EXPECT_FALSE(compra.visivel.value(QStringLiteral("actExibirRetornoNota")));
  EXPECT_TRUE(compra.visivel.value(nomesstatus::fotoFornecedor));
  EXPECT_FALSE(compra.habilitado.value(nomesstatus::mnImportarXML));

  TEntradaStatusNotas e = entrada("S", "PESQUISA", 0, 1, "100", TEstadoCabecalho::Navegando);
  // The total feeds the pnTotalNota text: 1234.5 becomes 1.234,50, with a point for thousands, a
  // comma for decimals and two places.
  e.valortotalnota = 1234.5;
  e.formadeemissao = 1;
  // The same function handles both directions, so each caption checked above for the purchase has
  // its sale counterpart here.
  const TStatusNotas venda = Dt_Notas_LancDataChange(e);
  EXPECT_FALSE(venda.visivel.value(nomesstatus::edNumeroNota));
  EXPECT_EQ(venda.texto.value(nomesstatus::lbNumeroCompra), QStringLiteral("Nº Venda:"));
  EXPECT_EQ(venda.texto.value(nomesstatus::lbDataEntradaSaida), QStringLiteral("Saída:"));
  EXPECT_EQ(venda.texto.value(nomesstatus::lbPessoa), QStringLiteral("Cliente:"));
  EXPECT_TRUE(venda.chaveSomenteLeitura);
  EXPECT_TRUE(venda.habilitado.value(QStringLiteral("actEnviarNFEEMail")));
  EXPECT_TRUE(venda.habilitado.value(nomesstatus::mnDANFENotaAtual));
  EXPECT_FALSE(venda.habilitado.value(nomesstatus::btnNovaReferencia));
  EXPECT_TRUE(venda.habilitado.value(QStringLiteral("actEditaProduto")));
  // Browsing allows a new document but has nothing to save, so actNovo is on and actSalvar off.
  EXPECT_TRUE(venda.habilitado.value(QStringLiteral("actNovo")));
  EXPECT_FALSE(venda.habilitado.value(QStringLiteral("actSalvar")));
  EXPECT_TRUE(venda.visivel.value(nomesstatus::pnJustificativa));
  EXPECT_EQ(venda.texto.value(nomesstatus::pnTotalNota), QStringLiteral("Total:  R$ 1.234,50"));

  // With the header closed only the document-independent steps run.
  const TStatusNotas fechado =
      Dt_Notas_LancDataChange(entrada("E", "PESQUISA", 0, 0, "", TEstadoCabecalho::Fechado));
  EXPECT_FALSE(fechado.cabecalhoAberto);
  // Tests for the key itself: a lookup with value() would give false both for a disabled action
  // and for one the function never decided. A closed header must leave these entries out.
  EXPECT_FALSE(fechado.habilitado.contains(QStringLiteral("actNovo")));
  EXPECT_FALSE(fechado.texto.contains(QStringLiteral("actCancelar")));
}

TEST(StatusNotas, DireitoDoUsuarioDesligaAAcao) {
  TEntradaStatusNotas e = entrada("E", "EDICAO", 6, 0, "", TEstadoCabecalho::Editando);
  // The callback gets the action's name and refuses one action alone. The input is the table's
  // purchase quote, where actDesconto is enabled, so the false below can come only from the
  // missing right, and the other two actions show that the refusal does not spread.
  e.direito = [](const QString& acao) { return acao != QLatin1String("actDesconto"); };
  const TStatusNotas s = Dt_Notas_LancDataChange(e);
  EXPECT_FALSE(s.habilitado.value(QStringLiteral("actDesconto")));
  EXPECT_TRUE(s.habilitado.value(QStringLiteral("actConverterVenda")));
  EXPECT_TRUE(s.habilitado.value(QStringLiteral("actSalvar")));
}
