/*
 * Keeps the product sectors, picture included, in one editable query that the constructor hands to
 * the base class through Ligar. CarregarFoto tests a file and then puts its bytes into the current
 * row, starting an edit when needed, but does not post it. Verificar holds the name's rule.
 */
#include "registry/master/cadastrosetor.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QImageReader>

#include "core/lxquery.h"
#include "core/rqdados.h"

using zun::data::TDataSet;

namespace {

TConfigRegistro configuracao() {
  TConfigRegistro c;
  c.tabela = QStringLiteral("setor");
  c.campoChave = QStringLiteral("codsetor");
  c.gerador = QStringLiteral("setor_codsetor_gen");
  c.momentoChave = TMomentoChave::AoIniciar;
  c.tituloImpressao = QStringLiteral("setores");
  c.controleNome = QStringLiteral("edSetor");
  c.usos = {{QStringLiteral("produtos"), QStringLiteral("codsetor")},
            {QStringLiteral("categoria"), QStringLiteral("codsetor")}};
  return c;
}

}  // namespace

TCadastroSetor::TCadastroSetor(TRQDados& dados, QObject* dono) : TRegistro(dados, configuracao(), dono) {
  TBSetor = new TLXQuery(this, dados.ZConnection1);
  TBSetor->setObjectName(QStringLiteral("TBSetor"));
  TBSetor->SetSQL(
      QStringLiteral("select CODSETOR, NOMESETOR, FOTO, P_PR_VENDA "
                     "from SETOR order by NOMESETOR"));
  Ligar(TBSetor);
}

void TCadastroSetor::Verificar(TDataSet& d) {
  // Trimmed for the test only: the name in the record is left as typed.
  if (d.FieldByName(QStringLiteral("NOMESETOR")).AsString().trimmed().isEmpty())
    throw ERecusa(QStringLiteral("o setor é inválido."), QStringLiteral("edSetor"));
}

void TCadastroSetor::CarregarFoto(const QString& arquivo) {
  QFile f(arquivo);
  // A file that cannot be opened gives an empty array, which fails the test below and is refused
  // with the same message.
  const QByteArray dados = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  // Read as a JPEG whatever the file's name says, and only as a JPEG.
  QBuffer buffer(const_cast<QByteArray*>(&dados));
  QImageReader leitor(&buffer, "jpeg");
  leitor.setAutoDetectImageFormat(false);
  // The data must start with FF D8 and also decode to an image. The decoded image is dropped, as
  // the file's own bytes are what is stored. The test comes before the row is touched, so a
  // refusal starts no edit.
  if (!dados.startsWith("\xFF\xD8") || leitor.read().isNull())
    throw ERecusa(QStringLiteral("O arquivo escolhido não é uma imagem JPEG."), QString());
  if (TBSetor->IsEmpty())
    TBSetor->Append();
  else if (!Editando())
    TBSetor->Edit();
  TBSetor->FieldByName(QStringLiteral("FOTO")).SetAsBytes(dados);
}

QByteArray TCadastroSetor::Foto() const {
  return TBSetor->Active() ? TBSetor->FieldByName(QStringLiteral("FOTO")).AsBytes() : QByteArray();
}
