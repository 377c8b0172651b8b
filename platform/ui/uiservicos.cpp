#include "platform/ui/uiservicos.h"

#include <QDialog>
#include <QWidget>

namespace {
TUIServicos* definidos = nullptr;
}

TUIServicos::~TUIServicos() = default;

int TUIServicos::ExecutarModal(QDialog& dialogo) { return dialogo.exec(); }

void TUIServicos::Mostrar(QWidget& janela) { janela.show(); }

TUIServicos& TUIServicos::Atual() {
  static TUIServicos reais;
  return definidos ? *definidos : reais;
}

void TUIServicos::Definir(TUIServicos* servicos) { definidos = servicos; }
