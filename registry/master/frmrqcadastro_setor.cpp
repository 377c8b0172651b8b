/*
 * Maintains sectors, each with a code, a name and a JPEG picture shown beside them. The picture is
 * not bound like the other fields: AtualizaEstado reads its bytes from the logic object and
 * redraws the label, and a field change in TBSetor calls it again.
 */
#include "registry/master/frmrqcadastro_setor.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>

#include "core/lxquery.h"
#include "core/rqdados.h"
#include "platform/data/databinder.h"
#include "platform/ui/uiservicos.h"
#include "registry/base/controles.h"
#include "registry/master/cadastrosetor.h"

tfrmrqcadastro_setor::tfrmrqcadastro_setor(QWidget* dono)
    : RegistryForm(dono, std::make_unique<TCadastroSetor>(*RQDados)) {
  setObjectName(QStringLiteral("frmrqcadastro_setor"));
  setWindowTitle(QStringLiteral("Cadastro de Setor"));
  resize(620, 480);
  QWidget* painel = PainelCodigoNome(edCodigo, edSetor, "edSetor", QStringLiteral("Setor"), 50);
  // Relies on PainelCodigoNome laying its panel out in a grid, since the cast is unchecked.
  auto* g = static_cast<QGridLayout*>(painel->layout());
  imgFoto = Controle<QLabel>(painel, "imgFoto");
  imgFoto->setFixedSize(120, 90);
  imgFoto->setFrameShape(QFrame::StyledPanel);
  // The picture is stretched to the fixed label, so one that is not 4:3 looks distorted.
  imgFoto->setScaledContents(true);
  btAbrirImagem = Botao(painel, "btAbrirImagem", QStringLiteral("Abrir Imagem"));
  g->addWidget(imgFoto, 0, 2, 3, 1);
  g->addWidget(btAbrirImagem, 2, 1, Qt::AlignLeft);
  InsereAcima(painel);
  MontaGrade({QStringLiteral("CODSETOR"), QStringLiteral("NOMESETOR")},
             {QStringLiteral("Código"), QStringLiteral("Setor")});
  connect(btAbrirImagem, &QPushButton::clicked, this, &tfrmrqcadastro_setor::abrirImagem);

  Logica().Abrir();
  ligacoes->Bind(edCodigo, QStringLiteral("CODSETOR"));
  ligacoes->Bind(edSetor, QStringLiteral("NOMESETOR"));
  connect(Setores().TBSetor, &zun::data::TDataSet::fieldChanged, this, [this] { AtualizaEstado(); });
  AtualizaEstado();
}

TCadastroSetor& tfrmrqcadastro_setor::Setores() const { return static_cast<TCadastroSetor&>(Logica()); }

void tfrmrqcadastro_setor::abrirImagem() {
  const QString arquivo = TUIServicos::Atual().AbrirArquivo(
      QStringLiteral("Abrir Imagem"), {},
      QStringLiteral("Imagens JPEG (*.jpg *.jpeg *.JPG *.JPEG);;Todos (*)"));
  // An empty path means no file was chosen, and the current picture is kept.
  if (!arquivo.isEmpty()) Executa([&] { Setores().CarregarFoto(arquivo); });
}

void tfrmrqcadastro_setor::AtualizaEstado() {
  RegistryForm::AtualizaEstado();
  QPixmap foto;
  const QByteArray dados = Setores().Foto();
  // With no bytes, or bytes that do not load, the pixmap stays null and setPixmap clears the
  // previous record's picture.
  if (!dados.isEmpty()) foto.loadFromData(dados, "JPEG");
  imgFoto->setPixmap(foto);
}
