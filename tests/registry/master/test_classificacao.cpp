// The product classification registries' logic: sector keys taken at once and their JPEG
// pictures, categories and subcategories following the sector and category above them, the
// refusals of rows still in use, and the family name rule.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QImage>

#include "core/lxquery.h"
#include "core/recusa.h"
#include "core/rqdados.h"
#include "registry/master/cadastrocategoria.h"
#include "registry/master/cadastronome.h"
#include "registry/master/cadastrosetor.h"
#include "registry/master/cadastrosubcategoria.h"
#include "tests/support/dados/dadossuite.h"
#include "tests/support/qt_gtest_print.h"
#include "tests/support/testenv.h"

namespace {

// Checks three linked levels, sector, category and subcategory, and the separate family list,
// through their registry classes and direct SQL. Moving the cursor of an upper level refills the
// levels under it, and a new row takes its parent's key from the row that is current above. The
// helper that lists names therefore matters to the flow, because it moves cursors too. Rows
// changed by SQL while a registry is open are seen after a Refresh of its dataset.
class Classificacao : public zuntest::DadosSuite {
 protected:
  void SetUp() override {
    // Subcategories hold a category's key and categories a sector's, so the tables are emptied
    // from the dependent rows upwards.
    for (const char* t : {"produtos", "subcategoria", "categoria", "setor", "familprod"})
      Executa(QStringLiteral("delete from %1").arg(QLatin1String(t)));
  }
  // Kept out of SetUp because some tests need to start with no sectors. Names go in out of
  // alphabetical order (BEBIDAS before ACOUGUE, SUCOS before AGUAS), which lets the list checks
  // show that the registries sort them.
  static void setores() {
    Executa(QStringLiteral("insert into setor (codsetor, nomesetor) values (1, 'BEBIDAS')"));
    Executa(QStringLiteral("insert into setor (codsetor, nomesetor) values (2, 'ACOUGUE')"));
    Executa(
        QStringLiteral("insert into categoria (codcategoria, categoria, codsetor) values (10, 'SUCOS', 1)"));
    Executa(
        QStringLiteral("insert into categoria (codcategoria, categoria, codsetor) values (11, 'AGUAS', 1)"));
    Executa(QStringLiteral(
        "insert into categoria (codcategoria, categoria, codsetor) values (20, 'BOVINOS', 2)"));
    Executa(QStringLiteral(
        "insert into subcategoria (codsubcat, subcategoria, codcategoria) values (100, 'COM GAS', 11)"));
    Executa(QStringLiteral(
        "insert into subcategoria (codsubcat, subcategoria, codcategoria) values (101, 'UVA', 10)"));
    Executa(QStringLiteral(
        "insert into subcategoria (codsubcat, subcategoria, codcategoria) values (200, 'CORTES', 20)"));
  }
  // Goes back to the first row at the end, so listing an upper level also makes its first row
  // current and the lower levels follow it.
  static QStringList nomes(TLXQuery* t, const char* campo) {
    QStringList r;
    for (t->First(); !t->Eof(); t->Next()) r << t->FieldByName(QLatin1String(campo)).AsString();
    t->First();
    return r;
  }
  // Runs one step and returns the refusal's text, or an empty string when the step went through.
  // An exception that is not an ERecusa passes on and fails the test.
  template <class F>
  static QString recusa(F passo) {
    try {
      passo();
    } catch (const ERecusa& r) {
      return r.Message();
    }
    return {};
  }
  // The file is named .jpg whatever the format, because QImage::save follows the explicit format
  // and not the extension. That is how a PNG gets a JPEG's name.
  static QString imagem(const char* formato) {
    QImage img(8, 8, QImage::Format_RGB32);
    img.fill(Qt::red);
    const QString arquivo = zuntest::makeTempDir(QStringLiteral("foto")) + QStringLiteral("/foto.jpg");
    EXPECT_TRUE(img.save(arquivo, formato));
    return arquivo;
  }
};

TEST_F(Classificacao, SetorTemChaveAoIniciarEOCancelamentoDeixaLacuna) {
  TCadastroSetor s(Dados());
  s.Abrir();
  s.NovoOuGravar();
  // The key is already in the row before anything is saved.
  const int primeira = s.TBSetor->FieldByName(QStringLiteral("CODSETOR")).AsInteger();
  EXPECT_GT(primeira, 0);
  s.ExcluirOuCancelar();
  s.NovoOuGravar();
  const int segunda = s.TBSetor->FieldByName(QStringLiteral("CODSETOR")).AsInteger();
  // Cancelling does not give the key back, so the next row gets a higher one and the cancelled
  // number stays unused.
  EXPECT_GT(segunda, primeira);
  // A save without a name is refused but keeps the row in edit. The name can then be filled in and
  // the row saved under the key it already had, segunda.
  EXPECT_EQ(recusa([&] { s.NovoOuGravar(); }), QStringLiteral("o setor é inválido."));
  s.TBSetor->FieldByName(QStringLiteral("NOMESETOR")).SetAsString(QStringLiteral("LIMPEZA"));
  s.NovoOuGravar();
  EXPECT_EQ(Valor(QStringLiteral("select codsetor from setor where nomesetor = 'LIMPEZA'")).toInt(), segunda);
}

TEST_F(Classificacao, FotoDoSetorSoJPEGGuardadaComoVeio) {
  setores();
  TCadastroSetor s(Dados());
  s.Abrir();
  ASSERT_TRUE(s.TBSetor->Locate(QStringLiteral("CODSETOR"), 1));
  const QString jpeg = imagem("JPEG");
  // Loading a picture puts a browsed row into edit, and the table changes only with the save that
  // follows.
  s.CarregarFoto(jpeg);
  EXPECT_TRUE(s.Editando());
  s.NovoOuGravar();
  const QByteArray gravada = Valor(QStringLiteral("select foto from setor where codsetor = 1")).toByteArray();
  // Comparing every byte with the file shows that the picture is not encoded again on its way in.
  EXPECT_EQ(gravada, zuntest::readFile(jpeg));
  // FF D8 is the marker that opens a JPEG stream.
  EXPECT_TRUE(gravada.startsWith("\xFF\xD8"));

  const QString png = imagem("PNG");  // a PNG under a JPEG's name
  // The content decides, not the name. The refusal comes before the row enters edit, so there is
  // nothing to cancel and the stored picture stays.
  EXPECT_EQ(recusa([&] { s.CarregarFoto(png); }),
            QStringLiteral("O arquivo escolhido não é uma imagem JPEG."));
  EXPECT_FALSE(s.Editando());
  EXPECT_EQ(s.Foto(), gravada);
  EXPECT_EQ(Valor(QStringLiteral("select foto from setor where codsetor = 1")).toByteArray(), gravada);

  // With no sector, a picture starts a new one.
  Executa(QStringLiteral("delete from categoria"));
  Executa(QStringLiteral("delete from setor"));
  // The rows were deleted behind the open dataset, which has to read the table again to find
  // itself empty.
  s.TBSetor->Refresh();
  s.CarregarFoto(jpeg);
  EXPECT_EQ(s.TBSetor->State(), zun::data::TDataSetState::dsInsert);
}

TEST_F(Classificacao, SetorUsadoNaoSeExclui) {
  setores();
  TCadastroSetor s(Dados());
  s.Abrir();
  ASSERT_TRUE(s.TBSetor->Locate(QStringLiteral("CODSETOR"), 2));
  // Sector 2 is held by category 20 alone, since there are no products yet.
  EXPECT_EQ(recusa([&] { s.ExcluirOuCancelar(); }),
            QStringLiteral("Este registro está sendo usado e não pode ser excluído."));
  Executa(QStringLiteral("insert into setor (codsetor, nomesetor) values (3, 'VAZIO')"));
  // Sector 3 has no category, so this product tests the other kind of use that blocks a deletion.
  Executa(QStringLiteral("insert into produtos (codproduto, nome, codsetor) values (1, 'X', 3)"));
  s.TBSetor->Refresh();
  ASSERT_TRUE(s.TBSetor->Locate(QStringLiteral("CODSETOR"), 3));
  EXPECT_FALSE(recusa([&] { s.ExcluirOuCancelar(); }).isEmpty());
  Executa(QStringLiteral("delete from produtos"));
  // The refused deletion left the cursor on sector 3, so the same call succeeds once the product
  // is gone.
  EXPECT_TRUE(recusa([&] { s.ExcluirOuCancelar(); }).isEmpty());
  EXPECT_EQ(Valor(QStringLiteral("select count(*) from setor where codsetor = 3")).toInt(), 0);
}

TEST_F(Classificacao, CategoriasSeguemOSetor) {
  setores();
  TCadastroCategoria c(Dados());
  c.Abrir();
  EXPECT_EQ(nomes(c.TBSetor, "NOMESETOR"), (QStringList{"ACOUGUE", "BEBIDAS"}));
  // Listing the sectors ended on the first one, ACOUGUE, so only its category shows.
  EXPECT_EQ(nomes(c.TBCategoria, "CATEGORIA"), QStringList{"BOVINOS"});
  EXPECT_EQ(c.TituloImpressao(), QStringLiteral("Categorias do setor ACOUGUE"));
  c.TBSetor->Next();
  EXPECT_EQ(nomes(c.TBCategoria, "CATEGORIA"), (QStringList{"AGUAS", "SUCOS"}));
  c.NovoOuGravar();
  c.TBCategoria->FieldByName(QStringLiteral("CATEGORIA")).SetAsString(QStringLiteral("CERVEJAS"));
  c.NovoOuGravar();
  // The test never set the sector: key 1 came from BEBIDAS, the current row above.
  EXPECT_EQ(Valor(QStringLiteral("select codsetor from categoria where categoria = 'CERVEJAS'")).toInt(), 1);
  // The first category is AGUAS, which subcategory 100 uses.
  c.TBCategoria->First();
  EXPECT_EQ(recusa([&] { c.ExcluirOuCancelar(); }),
            QStringLiteral("Este registro está sendo usado e não pode ser excluído."));
  TCadastroPorSetor::LocalizaPrefixo(c.TBSetor, QStringLiteral("NOMESETOR"), QStringLiteral("ac"));
  EXPECT_EQ(c.SetorAtual(), 2);
}

TEST_F(Classificacao, SemSetoresACategoriaNaoSeGrava) {
  TCadastroCategoria c(Dados());
  c.Abrir();
  // With no sector a row can still be started; it is the save that is refused.
  c.NovoOuGravar();
  c.TBCategoria->FieldByName(QStringLiteral("CATEGORIA")).SetAsString(QStringLiteral("SOLTA"));
  try {
    c.NovoOuGravar();
    FAIL();
  } catch (const ERecusaAviso& r) {
    // Catching ERecusaAviso checks the kind of refusal as well as its text, since a plain ERecusa
    // would not be caught here.
    EXPECT_EQ(r.Message(), QStringLiteral("É necessário escolher um SETOR para esta CATEGORIA"));
  }
  EXPECT_EQ(Valor(QStringLiteral("select count(*) from categoria")).toInt(), 0);
}

TEST_F(Classificacao, SubcategoriasSeguemSetorECategoria) {
  setores();
  TCadastroSubcategoria s(Dados());
  s.Abrir();
  EXPECT_EQ(nomes(s.TBCategoria, "CATEGORIA"), QStringList{"BOVINOS"});
  EXPECT_EQ(nomes(s.TBSubCategoria, "SUBCATEGORIA"), QStringList{"CORTES"});
  // One step at the top moves both lower levels: BEBIDAS brings AGUAS and SUCOS, and AGUAS, now
  // first, brings COM GAS.
  s.TBSetor->Next();
  EXPECT_EQ(nomes(s.TBCategoria, "CATEGORIA"), (QStringList{"AGUAS", "SUCOS"}));
  EXPECT_EQ(nomes(s.TBSubCategoria, "SUBCATEGORIA"), QStringList{"COM GAS"});
  EXPECT_EQ(s.TituloImpressao(), QStringLiteral("Subcategorias de BEBIDAS/AGUAS"));
  // Only the lowest list changes here, from the rows of category 11 to those of category 10.
  s.TBCategoria->Next();
  EXPECT_EQ(nomes(s.TBSubCategoria, "SUBCATEGORIA"), QStringList{"UVA"});
  s.NovoOuGravar();
  EXPECT_EQ(recusa([&] { s.NovoOuGravar(); }), QStringLiteral("A subcategoria é inválida."));
  s.TBSubCategoria->FieldByName(QStringLiteral("SUBCATEGORIA")).SetAsString(QStringLiteral("LARANJA"));
  s.NovoOuGravar();
  // LARANJA is stored under 10, the key of SUCOS, which was current when the row was started.
  EXPECT_EQ(
      Valor(QStringLiteral("select codcategoria from subcategoria where subcategoria = 'LARANJA'")).toInt(),
      10);
  Executa(QStringLiteral("insert into setor (codsetor, nomesetor) values (3, 'CAFES')"));
  s.TBSetor->Refresh();
  ASSERT_TRUE(s.TBSetor->Locate(QStringLiteral("CODSETOR"), 3));
  // A sector without categories must empty both lists, not leave the rows of the sector before it
  // on show.
  EXPECT_TRUE(s.TBCategoria->IsEmpty());
  EXPECT_TRUE(s.TBSubCategoria->IsEmpty());
  s.NovoOuGravar();
  s.TBSubCategoria->FieldByName(QStringLiteral("SUBCATEGORIA")).SetAsString(QStringLiteral("MOIDO"));
  try {
    s.NovoOuGravar();
    FAIL();
  } catch (const ERecusaAviso& r) {
    EXPECT_EQ(r.Message(), QStringLiteral("É necessário escolher uma Categoria para a SUBCATEGORIA"));
  }
}

TEST_F(Classificacao, FamiliaDeUmBrancoValeEVaziaNao) {
  std::unique_ptr<TCadastroNome> f = CadastroFamilias(Dados());
  f->Abrir();
  f->NovoOuGravar();
  // An empty name is refused while a single blank is accepted and stored untrimmed, unlike unit
  // names, where blanks alone are refused.
  f->Lista->FieldByName(QStringLiteral("NOME")).SetAsString(QString());
  EXPECT_EQ(recusa([&] { f->NovoOuGravar(); }), QStringLiteral("O campo de nome da família está faltando"));
  f->Lista->FieldByName(QStringLiteral("NOME")).SetAsString(QStringLiteral(" "));
  f->NovoOuGravar();
  EXPECT_EQ(Valor(QStringLiteral("select count(*) from familprod where nome = ' '")).toInt(), 1);
  // Ties a product to the family just saved, using the key of the current row, so that the
  // deletion below finds it in use.
  Executa(QStringLiteral("insert into produtos (codproduto, nome, familia) values (1, 'X', %1)")
              .arg(f->Lista->FieldByName(QStringLiteral("FAMILIA")).AsInteger()));
  EXPECT_EQ(recusa([&] { f->ExcluirOuCancelar(); }),
            QStringLiteral("Este registro está sendo usado e não pode ser excluído."));
}

}  // namespace
