// Configuration tree of the NF-e component.
#include "fiscal/dfe/ovconfiguracoesnfe.h"

#include <QDir>

#include "fiscal/util/ovnumeros.h"
#include "fiscal/util/ovxmlutil.h"

// The sub-objects are created here, in the body, because virtual calls made while the base
// constructor runs would still resolve to the base versions. By now the overrides of CriarGeral
// and CriarArquivos are in effect, and the casts in Geral() and Arquivos() rely on that.
// FSessaoIni names the INI section, and ResourceName the embedded services table used when no
// override file applies.
TConfiguracoesNFe::TConfiguracoesNFe(const TDonoConfiguracoes* aOwner) : TConfiguracoes(aOwner, false) {
  CriarSubObjetos();
  FSessaoIni = QStringLiteral("NFe");
  WebServices().ResourceName = QStringLiteral("OvNFeServicos");
}

// ---- TGeralConfNFe ----

void TGeralConfNFe::SetModeloDF(TfisModeloDF valor) {
  FModeloDF = valor;
  // The numeric code is derived from the enum at each change, so the two cannot drift apart as
  // long as FModeloDF is written only through this setter.
  FModeloDFCodigo = ModeloDFParaCodigo(valor).toInt();
}

// Normalizes the id to six characters: "1" becomes "000001", text that is not a number becomes
// "000000", and "1234567" keeps its first six digits, "123456". The early return matters for an id
// that was never set: passing empty text while the field is empty leaves it empty instead of
// turning it into "000000".
void TGeralConfNFe::SetIdCSC(const QString& valor) {
  if (valor == FIdCSC) return;
  bool ok = false;
  const qint64 n = valor.trimmed().toLongLong(&ok);
  FIdCSC = QString::number(ok ? n : 0).rightJustified(6, QLatin1Char('0')).left(6);
}

void TGeralConfNFe::SetCSC(const QString& valor) {
  if (valor == FCSC) return;
  FCSC = valor.trimmed();
}

// The base part is copied from any source; the fields below only when the source is of this class
// too. Going through SetModeloDF keeps the numeric model code in step with the copied enum.
void TGeralConfNFe::Assign(const TGeralConf& de) {
  TGeralConf::Assign(de);
  const auto* nfe = dynamic_cast<const TGeralConfNFe*>(&de);
  if (!nfe) return;
  SetModeloDF(nfe->ModeloDF());
  SetVersaoDF(nfe->VersaoDF());
  AtualizarXMLCancelado = nfe->AtualizarXMLCancelado;
  SetIdCSC(nfe->IdCSC());
  SetCSC(nfe->CSC());
  VersaoQRCode = nfe->VersaoQRCode;
  CamposFatObrigatorios = nfe->CamposFatObrigatorios;
  ForcarGerarTagRejeicao938 = nfe->ForcarGerarTagRejeicao938;
}

// Enums are stored as their integer values, so renumbering an enum changes the meaning of files
// already saved. Keys must match those in LerIni, including "TagNT2018005", which differs from its
// field's name.
void TGeralConfNFe::GravarIni(TOvIniFile& ini) const {
  TGeralConf::GravarIni(ini);
  const QString s = fpConfiguracoes->SessaoIni();
  ini.WriteString(s, "IdCSC", FIdCSC);
  // The CSC itself is never written to the file.
  ini.WriteInteger(s, "ModeloDF", FModeloDF);
  ini.WriteInteger(s, "VersaoDF", FVersaoDF);
  ini.WriteBool(s, "AtualizarXMLCancelado", AtualizarXMLCancelado);
  ini.WriteInteger(s, "VersaoQRCode", VersaoQRCode);
  ini.WriteBool(s, "CamposFatObrigatorios", CamposFatObrigatorios);
  ini.WriteInteger(s, "TagNT2018005", ForcarGerarTagRejeicao938);
}

// Each read passes the current value as the default, so a key absent from the file leaves that
// setting as it was.
void TGeralConfNFe::LerIni(const TOvIniFile& ini) {
  TGeralConf::LerIni(ini);
  const QString s = fpConfiguracoes->SessaoIni();
  SetIdCSC(ini.ReadString(s, "IdCSC", FIdCSC));
  // GravarIni leaves this key out, so a file it wrote from scratch keeps the CSC already in
  // memory; a key added by other means replaces it.
  if (ini.ValueExists(s, "CSC")) SetCSC(ini.ReadString(s, "CSC", FCSC));
  SetModeloDF(static_cast<TfisModeloDF>(ini.ReadInteger(s, "ModeloDF", FModeloDF)));
  SetVersaoDF(static_cast<TfisVersaoDF>(ini.ReadInteger(s, "VersaoDF", FVersaoDF)));
  AtualizarXMLCancelado = ini.ReadBool(s, "AtualizarXMLCancelado", AtualizarXMLCancelado);
  VersaoQRCode = static_cast<TfisVersaoQrCode>(ini.ReadInteger(s, "VersaoQRCode", VersaoQRCode));
  CamposFatObrigatorios = ini.ReadBool(s, "CamposFatObrigatorios", CamposFatObrigatorios);
  ForcarGerarTagRejeicao938 =
      static_cast<TForcarGeracaoTag>(ini.ReadInteger(s, "TagNT2018005", ForcarGerarTagRejeicao938));
}

// ---- TArquivosConfNFe ----

void TArquivosConfNFe::Assign(const TArquivosConf& de) {
  TArquivosConf::Assign(de);
  const auto* nfe = dynamic_cast<const TArquivosConfNFe*>(&de);
  if (!nfe) return;
  EmissaoPathNFe = nfe->EmissaoPathNFe;
  SalvarEvento = nfe->SalvarEvento;
  SalvarApenasNFeProcessadas = nfe->SalvarApenasNFeProcessadas;
  NormatizarMunicipios = nfe->NormatizarMunicipios;
  PathNFe = nfe->PathNFe;
  PathInu = nfe->PathInu;
  PathEvento = nfe->PathEvento;
  PathArquivoMunicipios = nfe->PathArquivoMunicipios;
}

// The base class writes its own keys first; those added here go to the section named by
// SessaoIni() and are read back under the same names by LerIni.
void TArquivosConfNFe::GravarIni(TOvIniFile& ini) const {
  TArquivosConf::GravarIni(ini);
  const QString s = fpConfiguracoes->SessaoIni();
  ini.WriteBool(s, "SalvarEvento", SalvarEvento);
  ini.WriteBool(s, "SalvarApenasNFeProcessadas", SalvarApenasNFeProcessadas);
  ini.WriteBool(s, "EmissaoPathNFe", EmissaoPathNFe);
  ini.WriteBool(s, "NormatizarMunicipios", NormatizarMunicipios);
  ini.WriteString(s, "PathNFe", PathNFe);
  ini.WriteString(s, "PathInu", PathInu);
  ini.WriteString(s, "PathEvento", PathEvento);
  ini.WriteString(s, "PathArquivoMunicipios", PathArquivoMunicipios);
}

void TArquivosConfNFe::LerIni(const TOvIniFile& ini) {
  TArquivosConf::LerIni(ini);
  const QString s = fpConfiguracoes->SessaoIni();
  SalvarEvento = ini.ReadBool(s, "SalvarEvento", SalvarEvento);
  SalvarApenasNFeProcessadas = ini.ReadBool(s, "SalvarApenasNFeProcessadas", SalvarApenasNFeProcessadas);
  EmissaoPathNFe = ini.ReadBool(s, "EmissaoPathNFe", EmissaoPathNFe);
  NormatizarMunicipios = ini.ReadBool(s, "NormatizarMunicipios", NormatizarMunicipios);
  PathNFe = ini.ReadString(s, "PathNFe", PathNFe);
  PathInu = ini.ReadString(s, "PathInu", PathInu);
  PathEvento = ini.ReadString(s, "PathEvento", PathEvento);
  PathArquivoMunicipios = ini.ReadString(s, "PathArquivoMunicipios", PathArquivoMunicipios);
}

// Chooses the folder text by model: 55 gives "NFe", 65 gives "NFCe", and 0, the default, takes it
// from the owner or the configured model. Any other number leaves the text empty.
QString TArquivosConfNFe::GetPathNFe(TDateTime data, const QString& cnpj, const QString& ie, int modelo) {
  QString texto;
  switch (modelo) {
    case 0: {
      // The owner's model name; without an owner, "NFe".
      if (fpConfiguracoes->TemDono()) {
        // A component that does not override GetNomeModeloDFe yields an empty name, hence the
        // fallback to the configured model. The downcast in it holds because
        // TConfiguracoesNFe::CriarArquivos passes its own object as fpConfiguracoes.
        texto = fpConfiguracoes->NomeModeloDFe();
        if (texto.isEmpty())
          texto = ModeloDFParaSigla(static_cast<TConfiguracoesNFe*>(fpConfiguracoes)->Geral().ModeloDF());
      } else {
        texto = QStringLiteral("NFe");
      }
      break;
    }
    case 55:
      texto = QStringLiteral("NFe");
      break;
    case 65:
      texto = QStringLiteral("NFCe");
      break;
    default:
      break;
  }
  // The text is passed twice, as the folder literal and as the last argument, which the event and
  // voiding folders leave empty.
  return GetPath(PathNFe, texto, cnpj, ie, data, texto);
}

QString TArquivosConfNFe::GetPathEvento(TfisTpEvento tipoEvento, const QString& cnpj, const QString& ie,
                                        TDateTime data) {
  QString dir = GetPath(PathEvento, QStringLiteral("Evento"), cnpj, ie, data, {});
  // The event type gets its own subfolder only when literals are enabled: a base of /dfe/Evento
  // and an event named X give /dfe/Evento/X. The subfolder is added after GetPath has returned, so
  // the complete path has to be created here.
  if (AdicionarLiteral) dir = ComBarraFinal(dir) + TpEventoParaNome(tipoEvento);
  QDir().mkpath(dir);
  return dir;
}

QString TArquivosConfNFe::GetPathInu(const QString& cnpj, const QString& ie) {
  // The caller cannot give a date for voidings; GetPath receives 0, the same value the other two
  // methods use as their default date.
  return GetPath(PathInu, QStringLiteral("Inu"), cnpj, ie, 0, {});
}
