// The NF-e XML reader and writer together on the real sample notes: every sample that the 4.00
// schema accepts (its folder's SOURCE.md) reads without error and writes back the original's
// canonical XML, signature aside. Where the writer's own layout rules change what the
// original holds, the test applies those rules, one by one and by name, to the original
// before the comparison; any other difference fails.
#include <gtest/gtest.h>
#include <libxml/c14n.h>
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <ctime>
#include <functional>
#include <map>
#include <vector>

#include "fiscal/nfe/nfer.h"
#include "fiscal/nfe/nfew.h"
#include "fiscal/util/ovchaveacesso.h"
#include "fiscal/util/ovfusohorario.h"
#include "fiscal/util/ovtexto.h"
#include "tests/support/nfe/notafixture.h"
#include "tests/support/testenv.h"

namespace {

using No = xmlNodePtr;

xmlDocPtr lerDocumento(const QByteArray& xml) {
  return xmlReadMemory(xml.constData(), int(xml.size()), "nfe.xml", nullptr,
                       XML_PARSE_NONET | XML_PARSE_NOBLANKS);
}

bool elemento(No n, const char* nome = nullptr) {
  return n && n->type == XML_ELEMENT_NODE && (!nome || xmlStrEqual(n->name, BAD_CAST nome));
}

No filho(No pai, const char* nome) {
  for (No c = pai ? pai->children : nullptr; c; c = c->next)
    if (elemento(c, nome)) return c;
  return nullptr;
}

// Every element of the name below the node, in document order.
std::vector<No> todos(No raiz, const char* nome) {
  std::vector<No> r;
  std::function<void(No)> visitar = [&](No n) {
    for (No c = n->children; c; c = c->next) {
      if (!elemento(c)) continue;
      if (xmlStrEqual(c->name, BAD_CAST nome)) r.push_back(c);
      visitar(c);
    }
  };
  visitar(raiz);
  return r;
}

QString texto(No n) {
  if (!n) return QString();
  xmlChar* c = xmlNodeGetContent(n);
  const QString r = QString::fromUtf8(reinterpret_cast<const char*>(c));
  xmlFree(c);
  return r;
}

void definirTexto(No n, const QString& t) {
  xmlNodeSetContent(n, nullptr);
  xmlNodeAddContent(n, BAD_CAST t.toUtf8().constData());
}

No novo(No pai, const char* nome, const QString& valor) {
  No n = xmlNewDocNode(pai->doc, pai->ns, BAD_CAST nome, nullptr);
  definirTexto(n, valor);
  return n;
}

void remover(No n) {
  xmlUnlinkNode(n);
  xmlFreeNode(n);
}

bool zero(No n) {
  bool ok = false;
  const double v = texto(n).trimmed().toDouble(&ok);
  return ok && v == 0;
}

// Removes the named children of the group when every one of them present is zero.
int removerSeTodosZero(No grupo, std::initializer_list<const char*> nomes) {
  std::vector<No> achados;
  for (const char* nome : nomes)
    if (No n = filho(grupo, nome)) {
      if (!zero(n)) return 0;
      achados.push_back(n);
    }
  for (No n : achados) remover(n);
  return int(achados.size());
}

// Canonical form (C14N 1.0) without the XML-DSig Signature elements, decimal texts compared
// by value ("50" and "50.0000000000" are one value).
QByteArray canonico(xmlDocPtr doc) {
  for (No s : todos(xmlDocGetRootElement(doc), "Signature")) remover(s);
  xmlChar* saida = nullptr;
  const int n = xmlC14NDocDumpMemory(doc, nullptr, XML_C14N_1_0, nullptr, 0, &saida);
  QString t = n >= 0 ? QString::fromUtf8(reinterpret_cast<const char*>(saida), n) : QStringLiteral("falha");
  xmlFree(saida);
  static const QRegularExpression numero(QStringLiteral(">(-?\\d+)\\.(\\d+)<"));
  QString r;
  qsizetype ultimo = 0;
  for (auto it = numero.globalMatch(t); it.hasNext();) {
    const QRegularExpressionMatch m = it.next();
    QString frac = m.captured(2);
    while (frac.endsWith(QLatin1Char('0'))) frac.chop(1);
    r += t.mid(ultimo, m.capturedStart() - ultimo) + QLatin1Char('>') + m.captured(1) +
         (frac.isEmpty() ? QString() : QLatin1Char('.') + frac) + QLatin1Char('<');
    ultimo = m.capturedEnd();
  }
  r += t.mid(ultimo);
  return r.toUtf8();
}

QByteArray canonico(const QByteArray& xml) {
  xmlDocPtr doc = lerDocumento(xml);
  if (!doc) return QByteArray("documento mal formado");
  const QByteArray r = canonico(doc);
  xmlFreeDoc(doc);
  return r;
}

// The place where the two texts part, with a little context.
std::string primeiraDiferenca(const QByteArray& a, const QByteArray& b) {
  qsizetype k = 0;
  while (k < a.size() && k < b.size() && a[k] == b[k]) ++k;
  const qsizetype ini = qMax<qsizetype>(0, k - 160);
  return "original: ..." + a.mid(ini, 320).toStdString() + "\nreescrito: ..." + b.mid(ini, 320).toStdString();
}

// The machine's time zone for the life of a test: the writer must not stamp it on date-times
// it read with an offset of their own.
class ZonaDaMaquina {
 public:
  explicit ZonaDaMaquina(const char* zona)
      : anterior_(qgetenv("TZ")), tinha_(qEnvironmentVariableIsSet("TZ")) {
    qputenv("TZ", zona);
    tzset();
  }
  ~ZonaDaMaquina() {
    if (tinha_)
      qputenv("TZ", anterior_);
    else
      qunsetenv("TZ");
    tzset();
  }

 private:
  QByteArray anterior_;
  bool tinha_;
};

// The writer's rules that change what a read note held, each applied to the original: the
// name says which rule; the function returns how many places it changed.
struct RegraDoEscritor {
  const char* nome;
  std::function<int(No raiz)> aplicar;
};

const QString kDestHomologacao = QStringLiteral("NF-E EMITIDA EM AMBIENTE DE HOMOLOGACAO - SEM VALOR FISCAL");
const QString kProdHomologacao =
    QStringLiteral("NOTA FISCAL EMITIDA EM AMBIENTE DE HOMOLOGACAO - SEM VALOR FISCAL");

const std::vector<RegraDoEscritor>& regrasDoEscritor() {
  static const std::vector<RegraDoEscritor> regras = {
      {"nro of one or two digits padded to three (AjustarTagNro)",
       [](No raiz) {
         int n = 0;
         for (const char* grupo : {"enderEmit", "enderDest", "retirada", "entrega"})
           for (No g : todos(raiz, grupo))
             if (No nro = filho(g, "nro")) {
               const QString t = texto(nro).trimmed();
               if ((t.size() == 1 || t.size() == 2) && ExtrairAlgarismos(t) == t) {
                 definirTexto(nro, QString(3 - t.size(), QLatin1Char('0')) + t);
                 ++n;
               }
             }
         return n;
       }},
      {"homologation texts in dest/xNome and, for model 65, in the first xProd",
       [](No raiz) {
         No ide = todos(raiz, "ide").front();
         if (texto(filho(ide, "tpAmb")) != QLatin1String("2")) return 0;
         int n = 0;
         for (No dest : todos(raiz, "dest")) {
           No nome = filho(dest, "xNome");
           if (!nome) {
             No antes = filho(dest, "idEstrangeiro");
             if (!antes) antes = filho(dest, "CPF");
             if (!antes) antes = filho(dest, "CNPJ");
             nome = xmlAddNextSibling(antes, novo(dest, "xNome", QString()));
           }
           if (texto(nome) != kDestHomologacao) {
             definirTexto(nome, kDestHomologacao);
             ++n;
           }
         }
         if (texto(filho(ide, "mod")) == QLatin1String("65")) {
           No prod = filho(todos(raiz, "det").front(), "prod");
           if (texto(filho(prod, "xProd")) != kProdHomologacao) {
             definirTexto(filho(prod, "xProd"), kProdHomologacao);
             ++n;
           }
         }
         return n;
       }},
      {"optional amounts of zero not written (vTotTrib, ICMSTot UF values, vTroco)",
       [](No raiz) {
         int n = 0;
         for (No i : todos(raiz, "imposto")) n += removerSeTodosZero(i, {"vTotTrib"});
         for (No t : todos(raiz, "ICMSTot")) {
           n += removerSeTodosZero(t, {"vFCPUFDest"}) + removerSeTodosZero(t, {"vICMSUFDest"}) +
                removerSeTodosZero(t, {"vICMSUFRemet"}) + removerSeTodosZero(t, {"vTotTrib"});
         }
         for (No p : todos(raiz, "pag")) n += removerSeTodosZero(p, {"vTroco"});
         return n;
       }},
      {"a CIDE group of zeros not written",
       [](No raiz) {
         int n = 0;
         for (No c : todos(raiz, "CIDE"))
           if (removerSeTodosZero(c, {"qBCProd", "vAliqProd", "vCIDE"}) > 0 && !filho(c, nullptr)) {
             remover(c);
             ++n;
           }
         return n;
       }},
      {"retained ST of CST 60 / CSOSN 500 only for a non-final model 55 note; FCP-ST and effective "
       "groups only when filled",
       [](No raiz) {
         No ide = todos(raiz, "ide").front();
         const bool naoFinal = texto(filho(ide, "indFinal")) != QLatin1String("1") &&
                               texto(filho(ide, "mod")) == QLatin1String("55");
         int n = 0;
         for (const char* grupo : {"ICMS60", "ICMSSN500"})
           for (No g : todos(raiz, grupo)) {
             if (!naoFinal)
               for (const char* tag : {"vBCSTRet", "pST", "vICMSSubstituto", "vICMSSTRet"})
                 if (No c = filho(g, tag)) {
                   remover(c);
                   ++n;
                 }
             n += removerSeTodosZero(g, {"vBCFCPSTRet", "pFCPSTRet", "vFCPSTRet"});
             n += removerSeTodosZero(g, {"pRedBCEfet", "vBCEfet", "pICMSEfet", "vICMSEfet"});
           }
         return n;
       }},
      {"vBCFCPUFDest always written in ICMSUFDest",
       [](No raiz) {
         int n = 0;
         for (No g : todos(raiz, "ICMSUFDest"))
           if (!filho(g, "vBCFCPUFDest")) {
             xmlAddNextSibling(filho(g, "vBCUFDest"), novo(g, "vBCFCPUFDest", QStringLiteral("0")));
             ++n;
           }
         return n;
       }},
      {"every fat value written (CamposFatObrigatorios); an empty nFat left out",
       [](No raiz) {
         int n = 0;
         for (No fat : todos(raiz, "fat")) {
           No anterior = filho(fat, "nFat");
           if (anterior && texto(anterior).trimmed().isEmpty()) {
             remover(anterior);
             anterior = nullptr;
             ++n;
           }
           for (const char* tag : {"vOrig", "vDesc", "vLiq"}) {
             No c = filho(fat, tag);
             if (!c) {
               c = novo(fat, tag, QStringLiteral("0"));
               if (anterior)
                 xmlAddNextSibling(anterior, c);
               else if (fat->children)
                 xmlAddPrevSibling(fat->children, c);
               else
                 xmlAddChild(fat, c);
               ++n;
             }
             anterior = c;
           }
         }
         return n;
       }},
      {"qVol always written",
       [](No raiz) {
         int n = 0;
         for (No vol : todos(raiz, "vol"))
           if (!filho(vol, "qVol")) {
             No q = novo(vol, "qVol", QStringLiteral("0"));
             if (vol->children)
               xmlAddPrevSibling(vol->children, q);
             else
               xmlAddChild(vol, q);
             ++n;
           }
         return n;
       }},
      {"card only for credit and debit card payments",
       [](No raiz) {
         int n = 0;
         for (No p : todos(raiz, "detPag")) {
           const QString tPag = texto(filho(p, "tPag"));
           if (tPag == QLatin1String("03") || tPag == QLatin1String("04")) continue;
           if (No card = filho(p, "card")) {
             remover(card);
             ++n;
           }
         }
         return n;
       }},
  };
  return regras;
}

// The samples of nfe/ and nfce/ whose SOURCE.md row names a note (NFe or nfeProc) that the
// 4.00 schema accepts.
QStringList amostrasValidas() {
  QStringList r;
  const QString base = zuntest::fixturesDir() + QStringLiteral("/nfe-samples/");
  const QString indice = QString::fromUtf8(zuntest::readFile(base + QStringLiteral("SOURCE.md")));
  QString pasta;
  for (const QString& linha : indice.split(QLatin1Char('\n'))) {
    if (linha.startsWith(QLatin1String("## "))) pasta = linha.mid(3).section(QLatin1Char(' '), 0, 0);
    if ((pasta != QLatin1String("nfe/") && pasta != QLatin1String("nfce/")) ||
        !linha.startsWith(QLatin1String("| ")))
      continue;
    const QStringList col = linha.split(QStringLiteral(" | "));
    if (col.size() < 5) continue;
    const QString arquivo = col[0].mid(2).trimmed();
    const bool nota = col[1].startsWith(QLatin1String("NFe")) || col[1].startsWith(QLatin1String("nfeProc"));
    if (nota && col[4].startsWith(QLatin1String("valid ")) && QFile::exists(base + pasta + arquivo))
      r << base + pasta + arquivo;
  }
  return r;
}

QByteArray reescrever(TNFe& nfe) {
  TNFeW w(&nfe);
  w.Gerador.Opcoes.RetirarAcentos = false;
  w.Gerador.Opcoes.RetirarEspacos = false;
  w.GerarXml();
  return w.Gerador.ArquivoFormatoXML.toUtf8();
}

// Read under a zone that none of the samples has, every date-time keeps the offset it was
// written with.
TEST(NFeRAmostras, ValidasReescritasIguaisAoOriginal) {
  ZonaDaMaquina toquio("Asia/Tokyo");
  ASSERT_EQ(FusoDoSistema(), QStringLiteral("+09:00"));
  const QStringList amostras = amostrasValidas();
  ASSERT_GE(amostras.size(), 12) << "SOURCE.md não listou as amostras válidas";
  std::map<std::string, int> usoDasRegras;
  for (const QString& caminho : amostras) {
    SCOPED_TRACE(QFileInfo(caminho).fileName().toStdString());
    const QByteArray original = zuntest::readFile(caminho);
    TNFe nfe;
    TNFeR r(&nfe);
    ASSERT_NO_THROW(ASSERT_TRUE(r.LerXmlDeBytes(original)));
    const QByteArray escrito = reescrever(nfe);

    xmlDocPtr esperado = lerDocumento(original);
    ASSERT_NE(esperado, nullptr);
    std::string aplicadas;
    for (const RegraDoEscritor& regra : regrasDoEscritor())
      if (const int n = regra.aplicar(xmlDocGetRootElement(esperado))) {
        usoDasRegras[regra.nome] += n;
        aplicadas += std::string("\n  ") + regra.nome + ": " + std::to_string(n);
      }
    const QByteArray a = canonico(esperado);
    xmlFreeDoc(esperado);
    const QByteArray b = canonico(escrito);
    EXPECT_TRUE(a == b) << "rules applied:" << aplicadas << "\n" << primeiraDiferenca(a, b);

    // What the writer wrote reads back into a note that writes the very same text.
    TNFe relida;
    TNFeR r2(&relida);
    ASSERT_NO_THROW(r2.LerXmlDeBytes(escrito));
    EXPECT_EQ(reescrever(relida), escrito);
  }
  // Every rule is needed by some sample: a rule that no sample needs would hide nothing, and
  // a rule that stops being needed means the writer changed.
  for (const RegraDoEscritor& regra : regrasDoEscritor())
    EXPECT_GT(usoDasRegras[regra.nome], 0) << regra.nome;
}

// A read note keeps the key it was read with, also where that key does not agree with its
// fields, together with its cNF and cDV; once a key field changes, the key is composed anew.
TEST(NFeRAmostras, ChaveLidaSoEnquantoOsCamposNaoMudam) {
  const QByteArray original = zuntest::readFile(
      zuntest::fixturesDir() + QStringLiteral("/nfe-samples/nfe/danfesharp_v4_ComLocalEntrega.xml"));
  TNFe nfe;
  TNFeR r(&nfe);
  ASSERT_TRUE(r.LerXmlDeBytes(original));
  const QString id = nfe.infNFe.ID;
  const int cNF = nfe.Ide.cNF, cDV = nfe.Ide.cDV;
  ASSERT_NE(nfe.infNFe.ChaveDosCamposLidos, nfe.infNFe.ChaveLida)
      << "a amostra deveria ter chave discordante";
  reescrever(nfe);
  EXPECT_EQ(nfe.infNFe.ID, id);
  EXPECT_EQ(nfe.Ide.cNF, cNF);
  EXPECT_EQ(nfe.Ide.cDV, cDV);

  nfe.Ide.nNF += 1;
  const QByteArray novo = reescrever(nfe);
  const QString chave = ExtrairAlgarismos(nfe.infNFe.ID);
  EXPECT_NE(nfe.infNFe.ID, id);
  EXPECT_EQ(chave.mid(25, 9), QString::number(nfe.Ide.nNF).rightJustified(9, QLatin1Char('0')));
  EXPECT_EQ(nfe.Ide.cDV, DigitoDaChave(chave));
  EXPECT_TRUE(novo.contains("<cDV>" + QByteArray::number(DigitoDaChave(chave)) + "</cDV>"));
}

// A note whose fields agree with its key: read and written back, the canonical XML is the
// original's, key included, even when cNF is missing.
TEST(NFeRAmostras, NotaCoerenteReescritaIgual) {
  zuntest::FusoFixo fuso;
  TNFe modelo;
  zuntest::preencherNotaFixture(modelo, 3);
  zuntest::acrescentarGruposDeProduto(modelo);
  zuntest::acrescentarReferenciasELocais(modelo);
  const QByteArray original = reescrever(modelo);
  {
    TNFe nfe;
    TNFeR r(&nfe);
    ASSERT_TRUE(r.LerXmlDeBytes(original));
    const QByteArray a = canonico(original);
    const QByteArray b = canonico(reescrever(nfe));
    EXPECT_TRUE(a == b) << primeiraDiferenca(a, b);
  }
  {
    QString semCNF = QString::fromUtf8(original);
    semCNF.remove(QRegularExpression(QStringLiteral("<cNF>\\d+</cNF>")));
    TNFe nfe;
    TNFeR r(&nfe);
    ASSERT_TRUE(r.LerXmlDeTexto(semCNF));
    EXPECT_EQ(nfe.Ide.cNF, modelo.Ide.cNF);
    const QByteArray escrito = reescrever(nfe);
    EXPECT_EQ(nfe.infNFe.ID, modelo.infNFe.ID);
    EXPECT_TRUE(canonico(escrito) == canonico(original));
  }
}

}  // namespace
