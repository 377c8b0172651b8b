// Query subcommands: query (status of an access key, optionally bringing a note file up to
// date), void (voiding of a number range) and registry (taxpayer registry of a state). The
// certificate password comes from ZUN_CERT_SENHA or, with --senha-stdin, from the first line
// of the standard input (never from the command line).
#include <QFile>
#include <QTextStream>

#include "clicomponente.h"
#include "fiscal/dfe/ovnfe.h"
#include "fiscal/dfe/ovnfenotasfiscais.h"
#include "fiscal/dfe/services/consulta.h"
#include "fiscal/dfe/services/webservices.h"
#include "fiscal/util/ovdatas.h"

namespace {

const QStringList kComValor{"servicos", "uf",  "ambiente", "pfx",  "ca",  "timeout", "salvar",
                            "schemas",  "nfe", "modelo",   "cnpj", "cpf", "ie"};

void Linhas(const QString& texto, bool erro) { LinhasCli(texto, erro); }

// Component set up from the options: certificate, trusted authorities, table, state,
// environment, folders; the outcome texts and errors of the services go to the output.
void Configurar(TOvNFe& nfe, const DfeCliOpcoes& o) {
  ConfigurarComponenteCli(nfe, o);
  TConfiguracoesNFe& c = nfe.Configuracoes();
  c.Arquivos().Salvar = false;
  if (o.valores.contains("salvar")) {
    c.Geral().Salvar = true;
    c.Arquivos().Salvar = true;
    c.Arquivos().SetPathSalvar(CaminhoCli(o.valores.value("salvar")));
  }
  if (!o.valores.contains("pfx")) nfe.SSL().UseCertificateHTTP = false;
  nfe.OnGerarLog = [](const QString& linha, bool&) {
    Linhas(linha, linha.startsWith(QLatin1String("ERRO: ")));
  };
}

// Runs f and turns an exception into its message on the error output and exit code 2.
int Executar(const std::function<int()>& f) {
  try {
    return f();
  } catch (const std::exception& e) {
    const auto* ov = dynamic_cast<const EOvException*>(&e);
    Linhas(ov ? ov->Message() : QString::fromUtf8(e.what()), true);
    return 2;
  }
}

int Query(const QStringList& a) {
  const DfeCliOpcoes o = LerOpcoesCli(a, kComValor);
  if (o.posicionais.size() > 1 || (o.posicionais.isEmpty() && !o.valores.contains("nfe"))) {
    return cliUso("query");
  }
  return Executar([&] {
    TOvNFe nfe;
    Configurar(nfe, o);
    TNFeConsulta& consulta = nfe.WebServices().Consulta();
    if (o.valores.contains("nfe")) {
      // The note is brought up to date and, with --salvar, saved with its protocol in that
      // folder; the file given is only read.
      const QString entrada = CaminhoCli(o.valores.value("nfe"));
      QFile f(entrada);
      if (!f.open(QIODevice::ReadOnly) || !nfe.NotasFiscais().LoadFromStream(&f))
        throw EOvDFeException(QStringLiteral("Nenhuma NF-e no arquivo: ") + entrada);
      if (nfe.Configuracoes().Arquivos().Salvar &&
          MesmoArquivoCli(nfe.NotasFiscais().Items(0)->CalcularNomeArquivoCompleto(), entrada))
        throw EOvDFeException(
            QStringLiteral(
                "A nota seria gravada sobre o próprio arquivo de entrada (%1): nada foi consultado. "
                "Indique outra pasta em --salvar.")
                .arg(entrada));
      nfe.Consultar();
      NotaFiscal* nota = nfe.NotasFiscais().Items(0);
      cliOut(QStringLiteral("Situação da nota: ") + QString::number(nota->cStat()) + QStringLiteral(" - ") +
             nota->Msg());
      if (nota->Processada() && !nota->XMLOriginal().contains("<nfeProc")) {
        // Only the signed note that the protocol authorises is wrapped and saved.
        cliErr(
            QStringLiteral("A nota do arquivo não está assinada: o protocolo não foi anexado a ela e nenhuma "
                           "nota processada foi gravada."));
        return 1;
      }
      if (!nota->NomeArq().isEmpty() && nfe.Configuracoes().Arquivos().Salvar)
        cliOut(QStringLiteral("Arquivo: ") + nota->NomeArq());
    } else {
      nfe.Consultar(o.posicionais.at(0));
    }
    cliOut(QStringLiteral("Protocolo: ") + consulta.Protocolo);
    return 0;
  });
}

int Void(const QStringList& a) {
  const DfeCliOpcoes o = LerOpcoesCli(a, kComValor);
  if (o.posicionais.size() != 6) {
    return cliUso("void");
  }
  return Executar([&] {
    TOvNFe nfe;
    Configurar(nfe, o);
    const QStringList& p = o.posicionais;
    nfe.WebServices().Inutiliza(p.at(0), p.at(5), p.at(1).toInt(), o.valores.value("modelo", "55").toInt(),
                                p.at(2).toInt(), p.at(3).toInt(), p.at(4).toInt());
    const TNFeInutilizacao& inu = nfe.WebServices().Inutilizacao();
    cliOut(QStringLiteral("Protocolo: ") + inu.Protocolo);
    if (!inu.NomeArquivo.isEmpty() && nfe.Configuracoes().Arquivos().Salvar)
      cliOut(QStringLiteral("Arquivo: ") + inu.NomeArquivo);
    return 0;
  });
}

int Registry(const QStringList& a) {
  const DfeCliOpcoes o = LerOpcoesCli(a, kComValor);
  if (o.posicionais.size() != 1 ||
      (!o.valores.contains("cnpj") && !o.valores.contains("cpf") && !o.valores.contains("ie"))) {
    return cliUso("registry");
  }
  return Executar([&] {
    TOvNFe nfe;
    Configurar(nfe, o);
    TNFeConsultaCadastro& cad = nfe.WebServices().ConsultaCadastro();
    cad.UF = o.posicionais.at(0);
    if (o.valores.contains("ie")) cad.SetIE(o.valores.value("ie"));
    if (o.valores.contains("cnpj")) cad.SetCNPJ(o.valores.value("cnpj"));
    if (o.valores.contains("cpf")) cad.SetCPF(o.valores.value("cpf"));
    if (!cad.Executar()) return 1;
    for (int i = 0; i < cad.RetConsCad->InfCad.Count(); ++i) {
      const TInfCadCollectionItem& e = *cad.RetConsCad->InfCad[i];
      const QString doc = e.CNPJ.isEmpty() ? e.CPF : e.CNPJ;
      cliOut(QStringLiteral("%1|%2|%3|%4|%5|%6|%7")
                 .arg(doc, e.IE, e.UF, QString::number(e.cSit), e.xNome, e.xMun,
                      e.dIniAtiv.value() == 0 ? QString() : DataParaTexto(e.dIniAtiv)));
    }
    return 0;
  });
}

#define ZUN_OPCOES_SERVICO                                                                              \
  "[--servicos TABELA.ini] [--uf SP] [--ambiente H|P] [--pfx CERT.pfx [--senha-stdin]] [--ca CAS.pem] " \
  "[--schemas PASTA] [--timeout ms] [--salvar PASTA]"

DfeCliCommand cmdQuery("query",
                       "query CHAVE | query --nfe NOTA.xml " ZUN_OPCOES_SERVICO
                       " - situação de uma chave de acesso",
                       Query);
DfeCliCommand cmdVoid("void",
                      "void CNPJ ANO SERIE INICIAL FINAL JUSTIFICATIVA [--modelo 55|65] " ZUN_OPCOES_SERVICO
                      " - inutiliza uma faixa de números",
                      Void);
DfeCliCommand cmdRegistry("registry",
                          "registry UF --cnpj CNPJ | --cpf CPF | --ie IE " ZUN_OPCOES_SERVICO
                          " - consulta cadastro",
                          Registry);

}  // namespace
