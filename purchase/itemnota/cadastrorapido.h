#pragma once
// The quick product registration (TfrmCad_Produtos_Fast, opened by class name) in one-item mode
// on a product code: its code edit holds the code and EditaProdutodoCodigo loads it. Empty when
// no form of that class is registered (the button that opens it does nothing until it is).
#include <QStringList>
#include <optional>

#include "core/abreformularios.h"

namespace zun::itemnota {

std::optional<TResultadoFormulario> AbreCadastroRapido(const QString& codigo, const QStringList& ler = {});

}  // namespace zun::itemnota
