/*
 * Hands a product code to a form created by class name, through a callback that fills it before
 * abremodal returns its result.
 */
#include "purchase/itemnota/cadastrorapido.h"

#include <QLineEdit>
#include <QWidget>

namespace zun::itemnota {

std::optional<TResultadoFormulario> AbreCadastroRapido(const QString& codigo, const QStringList& ler) {
  TPreparoFormulario p;
  p.propriedades = {{QStringLiteral("ApenasUmItem"), 1}};
  // The code is captured by value, so the callback does not depend on the caller's string.
  p.preparar = [codigo](QWidget& w) {
    if (auto* e = w.findChild<QLineEdit*>(QStringLiteral("edCodigo"))) e->setText(codigo);
    ChamarRotina(w, "EditaProdutodoCodigo", {codigo});
  };
  p.ler = ler;
  try {
    return abremodal(QStringLiteral("TfrmCad_Produtos_Fast"), p);
  } catch (const EFormularioIndisponivel&) {
    // Other exceptions still reach the caller.
    return std::nullopt;
  }
}

}  // namespace zun::itemnota
