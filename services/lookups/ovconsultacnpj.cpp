/*
 * Queries the company registry with a captcha and fills the company fields from the answer page.
 * The image is fetched first, the operator types its text, and Consulta posts that text with the
 * CNPJ through the same inherited HTTP object. The answer is reduced to text lines and consumed
 * label by label, so the order of the reads matters. Page errors are raised as
 * EOvConsultaCNPJException, while HTTP errors during Consulta pass through unchanged.
 */
#include "services/lookups/ovconsultacnpj.h"

#include <QUrl>

#include "fiscal/util/ovdatas.h"
#include "fiscal/util/ovtexto.h"
#include "fiscal/util/ovvalidador.h"
#include "services/lookups/enderecosservicos.h"

namespace {

// These texts end the list of secondary activities: a line equal to one of them is a label and not
// a further activity. A label of the page missing here could be taken for an activity.
const char* const kRotulos[] = {"NÚMERO DE INSCRIÇÃO",
                                "DATA DE ABERTURA",
                                "NOME EMPRESARIAL",
                                "TÍTULO DO ESTABELECIMENTO (NOME DE FANTASIA)",
                                "PORTE",
                                "CÓDIGO E DESCRIÇÃO DA ATIVIDADE ECONÔMICA PRINCIPAL",
                                "CÓDIGO E DESCRIÇÃO DAS ATIVIDADES ECONÔMICAS SECUNDÁRIAS",
                                "LOGRADOURO",
                                "NÚMERO",
                                "COMPLEMENTO",
                                "CEP",
                                "BAIRRO/DISTRITO",
                                "MUNICÍPIO",
                                "UF",
                                "SITUAÇÃO CADASTRAL",
                                "DATA DA SITUAÇÃO CADASTRAL",
                                "CÓDIGO E DESCRIÇÃO DA NATUREZA JURÍDICA",
                                "ENDEREÇO ELETRÔNICO",
                                "TELEFONE",
                                "ENTE FEDERATIVO RESPONSÁVEL (EFR)",
                                "MOTIVO DE SITUAÇÃO CADASTRAL"};

// The whole line must be equal, so an activity that merely contains a word such as "CEP" is not
// mistaken for a label.
bool EhRotulo(const QString& linha) {
  for (const char* r : kRotulos)
    if (linha == QString::fromUtf8(r)) return true;
  return false;
}

// The page's lines, read label by label: a label's value is the line after it, and the label
// line goes, so the same label read again finds its next occurrence.
class LinhasDaPagina {
 public:
  explicit LinhasDaPagina(const QString& pagina) {
    // Blank lines have to go before any reading, because Ler takes the very next line as the
    // value.
    linhas_ = LinhasDoTexto(ApagarMarcacoes(pagina));
    DescartarLinhasEmBranco(linhas_);
  }
  // Only the label line is removed. The value line stays and can itself serve as the label of a
  // later read, which is how the company type and the chain of activities are reached. A label on
  // the last line gives an empty value and is removed too.
  QString Ler(const QString& rotulo) {
    for (qsizetype i = 0; i < linhas_.size(); ++i) {
      if (linhas_.at(i).trimmed() != rotulo) continue;
      QString valor;
      if (i + 1 < linhas_.size())
        valor = linhas_.at(i + 1).trimmed().replace(QLatin1String("&nbsp;"), QLatin1String(" "));
      linhas_.removeAt(i);
      return valor;
    }
    return {};
  }
  QString Ler(const char* rotulo) { return Ler(QString::fromUtf8(rotulo)); }

 private:
  QStringList linhas_;
};

}  // namespace

void LerPaginaConsultaCNPJ(const QString& pagina, bool removerEspacosDuplos, TDadosConsultaCNPJ& d) {
  struct Erro {
    const char *contem, *mensagem;
  };
  static const Erro erros[] = {
      {"Imagem com os caracteres anti robô", "Catpcha errado."},
      {"Erro na Consulta", "Erro na Consulta. Atualize o Captcha"},
      {"Não existe no Cadastro de Pessoas Jurídicas o número de CNPJ informado. Verifique se o mesmo foi "
       "digitado "
       "corretamente.",
       "Não existe no Cadastro de Pessoas Jurídicas o número de CNPJ informado. Verifique se o mesmo foi "
       "digitado "
       "corretamente."},
      {"a. No momento não podemos atender a sua solicitação. Por favor tente mais tarde.",
       "Erro no site da receita federal. Tente mais tarde."}};
  // The raw page is searched, before its markup is stripped, and the first text found decides the
  // message. Since this precedes d.Clear(), an error page leaves the caller's record as it was
  // passed in.
  for (const Erro& e : erros)
    if (pagina.contains(QString::fromUtf8(e.contem)))
      throw EOvConsultaCNPJException(QString::fromUtf8(e.mensagem));

  d.Clear();
  LinhasDaPagina p(pagina);
  auto data = [](const QString& t) {
    return LerDataHoraOuPadrao(t, QStringLiteral("dd/mm/yyyy"), TDateTime());
  };
  d.CNPJ = p.Ler("NÚMERO DE INSCRIÇÃO");
  // The company type is on the line after the number and has no label of its own, so the number
  // just read is used as the label.
  if (!d.CNPJ.isEmpty()) d.EmpresaTipo = p.Ler(d.CNPJ);
  d.Abertura = data(p.Ler("DATA DE ABERTURA"));
  d.RazaoSocial = p.Ler("NOME EMPRESARIAL");
  d.Fantasia = p.Ler("TÍTULO DO ESTABELECIMENTO (NOME DE FANTASIA)");
  d.Porte = p.Ler("PORTE");
  d.CNAE1 = p.Ler("CÓDIGO E DESCRIÇÃO DA ATIVIDADE ECONÔMICA PRINCIPAL");
  // Each further activity is the line after the previous one, up to the next label of the page.
  QString cnae = CompactarEspacos(p.Ler("CÓDIGO E DESCRIÇÃO DAS ATIVIDADES ECONÔMICAS SECUNDÁRIAS"));
  // Added even when empty, so CNAE2 has at least one entry after this point.
  d.CNAE2 << cnae;
  while (!cnae.isEmpty()) {
    const QString anterior = cnae;
    cnae.clear();
    // The read is tried on a copy so that p changes only when another activity is found. With the
    // lines A, B, LOGRADOURO, looking up A gives B, which is kept; looking up B gives LOGRADOURO,
    // a label, so the loop stops and p still holds B.
    LinhasDaPagina copia = p;
    const QString seguinte = copia.Ler(anterior);
    if (seguinte.isEmpty() || EhRotulo(seguinte)) break;
    p = copia;
    cnae = CompactarEspacos(seguinte);
    d.CNAE2 << cnae;
  }
  d.Endereco = p.Ler("LOGRADOURO");
  d.Numero = p.Ler("NÚMERO");
  d.Complemento = p.Ler("COMPLEMENTO");
  const QString cep = ExtrairAlgarismos(p.Ler("CEP"));
  // The digits 01310100 become 01310-100, and digits after the eighth are dropped.
  d.CEP = cep.isEmpty() ? QString() : cep.left(5) + u'-' + cep.mid(5, 3);
  d.Bairro = p.Ler("BAIRRO/DISTRITO");
  d.Cidade = p.Ler("MUNICÍPIO");
  d.UF = p.Ler("UF");
  // Matching whole lines keeps this read off the date and reason labels, which end in the same
  // words.
  d.Situacao = p.Ler("SITUAÇÃO CADASTRAL");
  d.DataSituacao = data(p.Ler("DATA DA SITUAÇÃO CADASTRAL"));
  d.NaturezaJuridica = p.Ler("CÓDIGO E DESCRIÇÃO DA NATUREZA JURÍDICA");
  d.EndEletronico = p.Ler("ENDEREÇO ELETRÔNICO");
  if (d.EndEletronico == QLatin1String("TELEFONE")) d.EndEletronico.clear();  // the e-mail line was missing
  // When TELEFONE was taken above as the e-mail value, its line stayed in the list, so this read
  // still finds it.
  d.Telefone = p.Ler("TELEFONE");
  d.EFR = p.Ler("ENTE FEDERATIVO RESPONSÁVEL (EFR)");
  d.MotivoSituacaoCad = p.Ler("MOTIVO DE SITUAÇÃO CADASTRAL");

  // Tested after the fields are read, so d can be partly filled when this raises.
  if (d.RazaoSocial.isEmpty())
    throw EOvConsultaCNPJException(QStringLiteral("Não foi possível obter os dados."));
  if (removerEspacosDuplos)
    for (QString* campo :
         {&d.RazaoSocial, &d.Fantasia, &d.Endereco, &d.Numero, &d.Complemento, &d.Bairro, &d.Cidade})
      *campo = CompactarEspacos(*campo);
}

// Both settings are read once, at construction; Host is public and can be replaced before a
// request.
TOvConsultaCNPJ::TOvConsultaCNPJ(QObject* dono) : TOvHTTP(dono), Host(zun::servicos::EnderecoConsultaCNPJ()) {
  ArquivoCAs = zun::servicos::ArquivoCAsConsultas();
}

void TOvConsultaCNPJ::Captcha(QIODevice& destino) {
  try {
    HTTPGet(Host + CaminhoCaptcha());
    if (HTTPSend.ResultCode == 200) {
      // The device must already be open for writing. Rewinding it lets the caller read the image
      // from its first byte.
      destino.write(HTTPSend.Document);
      destino.seek(0);
    }
  } catch (const std::exception& e) {
    const auto* ov = dynamic_cast<const EOvException*>(&e);
    throw EOvConsultaCNPJException(
        QStringLiteral("Erro na hora de fazer o download da imagem do captcha.\n") +
        (ov ? ov->Message() : QString::fromUtf8(e.what())));
  }
}

bool TOvConsultaCNPJ::Consulta(const QString& cnpj, const QString& captcha, bool removerEspacosDuplos) {
  // The number is checked before Clear, so an invalid one leaves the previous result in place and
  // sends nothing.
  const QString erro = ErroCNPJ(cnpj);
  if (!erro.isEmpty()) throw EOvConsultaCNPJException(erro);
  Clear();
  // The typed captcha is percent-encoded, so it can only ever be the captcha field's value.
  const QByteArray corpo = "cnpj=" + ExtrairAlgarismos(cnpj).toLatin1() + "&" + "origem=comprovante&" +
                           "search_type=cnpj&" + "submit1=Consultar&" +
                           "txtTexto_captcha_serpro_gov_br=" + QUrl::toPercentEncoding(captcha.trimmed());
  for (int tentativa = 1; tentativa <= 3; ++tentativa) {
    // The request is rebuilt on each pass because the previous answer has overwritten Document.
    // MimeType is set after Clear, which would put it back to text/html.
    HTTPSend.Clear();
    HTTPSend.Document = corpo;
    HTTPSend.MimeType = QStringLiteral("application/x-www-form-urlencoded");
    HTTPSend.Cookies << QByteArrayLiteral("flag=1");
    HTTPSend.Headers << "Referer: " + (Host + CaminhoFormulario()).toUtf8();
    // The overload without data is needed here: the other one clears HTTPSend and would lose the
    // cookie, the Referer and the form's content type.
    HTTPPost(Host + CaminhoConsulta());
    const QString r = TextoResposta();
    const bool formularioDeVolta =
        r.contains(QLatin1String("Captcha Sonoro")) &&
        r.contains(QStringLiteral("Digite o número de CNPJ da empresa e clique em"));
    // Only the query form coming back, recognised by both texts together, causes another post. The
    // third answer goes to the reader whatever it is.
    if (tentativa == 3 || !formularioDeVolta) break;
  }
  LerPaginaConsultaCNPJ(TextoResposta(), removerEspacosDuplos, *this);
  return true;
}
