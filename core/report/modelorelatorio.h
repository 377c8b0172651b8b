#pragma once
// Report templates: small XML files in the folder "rel" beside the program, read into a report of
// the engine. A template name of the callers ("rel\recibo.fr3") is found as "rel/recibo.xml"
// without regard to case; a mask ("ETIQUETA*.FR3") matches the ".xml" files of the same pattern.
//
// The format (lengths in millimetres, colours as "#rrggbb", flags "1" or "0"):
//
//   <relatorio titulo="Clientes" papel="A4" orientacao="retrato" margens="10,10,10,10">
//     <variavel nome="EMPRESA">Loja</variavel>
//     <banda tipo="titulo" altura="12">
//       <texto x="0" y="0" largura="190" altura="10" fonte="14" negrito="1"
//              alinhamento="centro">[EMPRESA] - Clientes</texto>
//     </banda>
//     <banda tipo="cabecalhocolunas" altura="6"> ... </banda>
//     <banda tipo="cabecalhogrupo" altura="6" campo="CIDADE"> ... </banda>
//     <banda tipo="dados" altura="5" dataset="frxDBDataset1">
//       <texto x="0" y="0" largura="30" altura="5" formato="#,##0.00" alinhamento="direita">[VALOR]</texto>
//       <imagem x="30" y="0" largura="20" altura="5" campo="FOTO"/>       (or arquivo="rel/logo.png")
//       <barras x="50" y="0" largura="40" altura="5" simbologia="ean13">[CODBARRA]</barras>
//       <linha x1="0" y1="5" x2="190" y2="5" espessura="0.2"/>
//       <retangulo x="0" y="0" largura="190" altura="5" espessura="0.2" fundo="#eeeeee"/>
//     </banda>
//     <banda tipo="rodapegrupo" altura="6"> ... [SOMA(VALOR)] ... </banda>
//     <banda tipo="rodapepagina" altura="6"> ... página [PAGINA] de [PAGINAS] ... </banda>
//     <banda tipo="sumario" altura="6"> ... </banda>
//   </relatorio>
//
// papel: "A4", "A5", "Carta", "Oficio" or "LxA" in mm ("80x200"); orientacao: "retrato" or
// "paisagem"; banda tipo: titulo, cabecalhopagina, cabecalhocolunas, dados, cabecalhogrupo,
// rodapegrupo, rodapepagina, sumario; texto: fonte (points), negrito, italico, alinhamento
// (esquerda, centro, direita; vertical: topo, meio, base, as "direita meio"), quebra, moldura,
// espessura, cor, fundo, formato; barras simbologia: code128, ean13, code39. The expressions are
// those of the engine (relatorio.h).
#include <QByteArray>
#include <QString>
#include <QStringList>

#include "core/report/relatorio.h"

// Reads a template; raises EOvException with the line and column of a fault.
TRelatorio LerModeloRelatorio(const QByteArray& xml, const QString& origem = QString());
// Reads a template file; raises EOvException when it cannot be read or has a fault.
TRelatorio CarregarModeloRelatorio(const QString& arquivo);

// The template file of a name given as the callers write it ("rel\recibo.fr3"), under the
// folder (by default the program's: the data module's, else the executable's); empty when there
// is none.
QString LocalizarModeloRelatorio(const QString& nome, const QString& pasta = QString());
// The template files matching a mask ("rel\ETIQUETA*.FR3"), sorted by name.
QStringList ModelosRelatorio(const QString& mascara, const QString& pasta = QString());
