/*
 * Opens the cities form by its registered name, presets its search through a callback, and turns
 * the two fields read back into an optional pair of codes.
 */
#include "core/escolhacidade.h"

#include <QComboBox>
#include <QDialog>
#include <QLineEdit>

#include "core/abreformularios.h"

std::optional<TCidadeEscolhida> EscolheCidade(const QString& texto) {
  TPreparoFormulario preparo;
  preparo.preparar = [texto](QWidget& f) {
    if (auto* c = f.findChild<QComboBox*>(QStringLiteral("cbPesquisa"))) c->setCurrentIndex(1);
    if (auto* e = f.findChild<QLineEdit*>(QStringLiteral("edPesquisa"))) e->setText(texto);
    QMetaObject::invokeMethod(&f, "filtrar");
  };
  preparo.ler = {QStringLiteral("COD_CIDADE"), QStringLiteral("CODMUNICIPIO")};
  const TResultadoFormulario r = abremodal(QStringLiteral("tfrmrq_cadastro_cidades"), preparo);
  if (r.resultado != QDialog::Accepted) return std::nullopt;
  // toInt() gives 0 for a value that is absent or not numeric, so an accepted result can still
  // hold a zero code.
  return TCidadeEscolhida{r.lidos.value(QStringLiteral("COD_CIDADE")).toInt(),
                          r.lidos.value(QStringLiteral("CODMUNICIPIO")).toInt()};
}
