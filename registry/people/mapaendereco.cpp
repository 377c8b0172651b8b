/*
 * Produces the HTML page that finds an address and marks it on a Leaflet map. TConfigMapa supplies
 * the library, tile and geocoder addresses, TextoEndereco joins the address, Pagina puts both into
 * the page text and GravarPagina writes it to disk. The search itself runs in the browser when the
 * page loads. Values placed in the script pass through LiteralScript and those in attributes
 * through HTML escaping; a new value has to take the matching route.
 */
#include "registry/people/mapaendereco.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include "base/excecoes.h"
#include "core/rqdados.h"

namespace {

const char* const kChave = "mapa";

}  // namespace

// trafego and chave are not set here, so the defaults have no traffic layer and no key.
TConfigMapa TConfigMapa::Padrao() {
  TConfigMapa c;
  c.script = QStringLiteral("https://unpkg.com/leaflet@1.9.4/dist/leaflet.js");
  // The browser compares the downloaded script with this hash and refuses it on a mismatch, so
  // address and hash must change together. The same holds for the style sheet.
  c.integridadeScript = QStringLiteral("sha256-20nQCchB9co0qIjJZRGuk2/Z9VM+kNiyxNV1lvTlZBo=");
  c.estilo = QStringLiteral("https://unpkg.com/leaflet@1.9.4/dist/leaflet.css");
  c.integridadeEstilo = QStringLiteral("sha256-p4NxAoJBhIIN+hmNHrzRCf9tD/miZyoHS5obTRR9BMY=");
  // Leaflet fills in {z}, {x} and {y} for each tile, and {s} in the next address; this code leaves
  // them as they are.
  c.tiles = QStringLiteral("https://tile.openstreetmap.org/{z}/{x}/{y}.png");
  c.ciclovias = QStringLiteral("https://{s}.tile-cyclosm.openstreetmap.fr/cyclosm/{z}/{x}/{y}.png");
  c.atribuicao = QStringLiteral("&copy; OpenStreetMap");
  c.geocodificador = QStringLiteral("https://nominatim.openstreetmap.org/search?format=json&limit=1&q=");
  return c;
}

TConfigMapa TConfigMapa::Ler(TRQDados& dados) {
  const TConfigMapa p = Padrao();
  const QString chave = dados.registromestre + QLatin1String(kChave);
  auto ler = [&](const char* nome, const QString& padrao) {
    return dados.lechavestring(chave, padrao, QString::fromUtf8(nome));
  };
  TConfigMapa c;
  // Address and hash are read as separate settings. A workstation that names another script has to
  // give its hash too, or the default hash makes the browser reject the file.
  c.script = ler("Script", p.script);
  c.integridadeScript = ler("Integridade Script", p.integridadeScript);
  c.estilo = ler("Estilo", p.estilo);
  c.integridadeEstilo = ler("Integridade Estilo", p.integridadeEstilo);
  c.tiles = ler("Tiles", p.tiles);
  c.ciclovias = ler("Ciclovias", p.ciclovias);
  // No free traffic layer exists for these maps: empty unless the workstation names one.
  c.trafego = ler("Trafego", QString()).trimmed();
  c.atribuicao = ler("Atribuicao", p.atribuicao);
  c.geocodificador = ler("Geocodificador", p.geocodificador);
  // Trimmed so that a key of blanks counts as none in the page's apiKey test.
  c.chave = ler("Chave", QString()).trimmed();
  return c;
}

namespace mapa {

// Returns the text as a JavaScript string literal with its double quotes, so callers add none of
// their own.
QString LiteralScript(const QString& texto) {
  QString r;
  r.reserve(texto.size() + 2);
  r += QLatin1Char('"');
  for (const QChar c : texto) {
    const char16_t u = c.unicode();
    switch (u) {
      case u'"':
        r += QStringLiteral("\\\"");
        break;
      case u'\\':
        r += QStringLiteral("\\\\");
        break;
      default:
        if (u < 0x20 || u == 0x2028 || u == 0x2029 || u == u'<' || u == u'>' || u == u'&' || u == 0x7f)
          r += QStringLiteral("\\u%1").arg(uint(u), 4, 16, QLatin1Char('0'));
        else
          r += c;
    }
  }
  r += QLatin1Char('"');
  return r;
}

// CEP 01000-000, street "Rua Azul 10", city Campinas and state SP give "01000-000 Rua Azul 10,
// Campinas SP". The separators are fixed, so four empty fields give "," and not an empty text.
QString TextoEndereco(const QString& cep, const QString& rua, const QString& cidade, const QString& estado) {
  QString t = cep + QLatin1Char(' ') + rua + QStringLiteral(", ") + cidade + QLatin1Char(' ') + estado;
  t.replace(QLatin1Char('\r'), QLatin1Char(' '));
  t.replace(QLatin1Char('\n'), QLatin1Char(' '));
  return t.trimmed();
}

QString Pagina(const TConfigMapa& c, const QString& endereco, bool streetView, bool ciclovias, bool trafego) {
  // url is taken by value because replace changes it in place, and the settings must stay as read.
  auto comChave = [&c](QString url) { return url.replace(QStringLiteral("{chave}"), c.chave); };
  auto atributo = [](const QString& t) { return t.toHtmlEscaped(); };
  QString h;
  h += QStringLiteral("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\">\n<title>Mapa</title>\n");
  h += QStringLiteral("<link rel=\"stylesheet\" href=\"") + atributo(c.estilo) + QLatin1Char('"');
  // crossorigin goes with the hash because browsers can check a file from another host only when
  // it is fetched with CORS. Without a hash both attributes are left out.
  if (!c.integridadeEstilo.isEmpty())
    h += QStringLiteral(" integrity=\"") + atributo(c.integridadeEstilo) +
         QStringLiteral("\" crossorigin=\"\"");
  h += QStringLiteral(">\n<script src=\"") + atributo(c.script) + QLatin1Char('"');
  if (!c.integridadeScript.isEmpty())
    h += QStringLiteral(" integrity=\"") + atributo(c.integridadeScript) +
         QStringLiteral("\" crossorigin=\"\"");
  h += QStringLiteral(
      "></script>\n<style>html,body,#map_canvas{height:100%;margin:0;padding:0}</style>\n"
      "</head>\n<body onload=\"initialize()\">\n<div id=\"map_canvas\"></div>\n<script>\n");
  h += QStringLiteral("var map, trafficLayer = null, bikeLayer = null, markers = [], streetView = false;\n");
  h += QStringLiteral("var tiles = ") + LiteralScript(comChave(c.tiles)) + QStringLiteral(";\n");
  h += QStringLiteral("var bikeTiles = ") + LiteralScript(comChave(c.ciclovias)) + QStringLiteral(";\n");
  h += QStringLiteral("var trafficTiles = ") + LiteralScript(comChave(c.trafego)) + QStringLiteral(";\n");
  // Leaflet renders the attribution as HTML. The & is escaped in the literal, but the script reads
  // it back as &copy;, so the sign still appears.
  h += QStringLiteral("var attribution = ") + LiteralScript(c.atribuicao) + QStringLiteral(";\n");
  h += QStringLiteral("var geocoder = ") + LiteralScript(comChave(c.geocodificador)) + QStringLiteral(";\n");
  h += QStringLiteral("var apiKey = ") + LiteralScript(c.chave) + QStringLiteral(";\n");
  // The map and the optional layers must exist before the switch calls written next. An empty tile
  // address is false in JavaScript, so its layer stays null and its On and Off functions do
  // nothing.
  h += QStringLiteral(
      "function initialize() {\n"
      "  map = L.map('map_canvas').setView([40.714776, -74.019213], 13);\n"
      "  L.tileLayer(tiles, {maxZoom: 19, attribution: attribution}).addTo(map);\n"
      "  if (bikeTiles) bikeLayer = L.tileLayer(bikeTiles, {maxZoom: 19});\n"
      "  if (trafficTiles) trafficLayer = L.tileLayer(trafficTiles, {maxZoom: 19});\n"
      "  StreetViewOff();\n");
  // The check box states are fixed as calls when the page is built; changing one needs a new page.
  h +=
      QStringLiteral("  ") + (trafego ? QStringLiteral("TrafficOn();\n") : QStringLiteral("TrafficOff();\n"));
  h += QStringLiteral("  ") +
       (ciclovias ? QStringLiteral("BicyclingOn();\n") : QStringLiteral("BicyclingOff();\n"));
  h += QStringLiteral("  ") +
       (streetView ? QStringLiteral("StreetViewOn();\n") : QStringLiteral("StreetViewOff();\n"));
  // Comes after the map is created because codeAddress moves it. The answer arrives later, so the
  // start view shows first.
  h += QStringLiteral("  codeAddress(") + LiteralScript(endereco) + QStringLiteral(");\n}\n");
  // A failed request, a bad HTTP status and an empty result end in the same catch, which shows the
  // alert and leaves the view where it was. Nominatim sends coordinates as text, hence parseFloat;
  // the current zoom is kept.
  h += QStringLiteral(
      "function codeAddress(address) {\n"
      "  var url = geocoder + encodeURIComponent(address) + (apiKey ? '&key=' + encodeURIComponent(apiKey) : "
      "'');\n"
      "  fetch(url).then(function (r) {\n"
      "    if (!r.ok) throw new Error('HTTP ' + r.status);\n"
      "    return r.json();\n"
      "  }).then(function (results) {\n"
      "    if (!results || !results.length) throw new Error('ZERO_RESULTS');\n"
      "    var lat = parseFloat(results[0].lat), lng = parseFloat(results[0].lon);\n"
      "    map.setView([lat, lng], map.getZoom());\n"
      "    PutMarker(lat, lng, lat + ',' + lng);\n"
      "  }).catch(function (e) {\n"
      "    alert('Geocode was not successful for the following reason: ' + e.message);\n"
      "  });\n"
      "}\n"
      "function PutMarker(Lat, Lang, Msg) {\n"
      "  var m = L.marker([Lat, Lang], {title: Msg + ' (' + Lat + ',' + Lang + ')'}).addTo(map);\n"
      "  markers.push(m);\n"
      "}\n"
      "function GotoLatLng(Lat, Lang) {\n"
      "  map.setView([Lat, Lang], map.getZoom());\n"
      "  PutMarker(Lat, Lang, Lat + ',' + Lang);\n"
      "}\n"
      "function ClearMarkers() {\n"
      "  for (var i = 0; i < markers.length; i++) map.removeLayer(markers[i]);\n"
      "  markers = [];\n"
      "}\n"
      "function TrafficOn() { if (trafficLayer) trafficLayer.addTo(map); }\n"
      "function TrafficOff() { if (trafficLayer) map.removeLayer(trafficLayer); }\n"
      "function BicyclingOn() { if (bikeLayer) bikeLayer.addTo(map); }\n"
      "function BicyclingOff() { if (bikeLayer) map.removeLayer(bikeLayer); }\n"
      "function StreetViewOn() { streetView = true; }\n"
      "function StreetViewOff() { streetView = false; }\n"
      "</script>\n</body></html>\n");
  return h;
}

// Uses one fixed file name, so each call replaces the former page. Failures are raised as
// EOvException, which TfrmVernoMapa::Pesquisar turns into an error box.
QString GravarPagina(const QString& html) {
  QString base = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
  // The temporary directory may be shared, so the user name keeps the fallback folders of
  // different users apart.
  if (base.isEmpty()) base = QDir::tempPath() + QStringLiteral("/zunnfe-") + qEnvironmentVariable("USER");
  const QString pasta = base + QStringLiteral("/mapa");
  // mkpath also succeeds when the folder already exists, so the permissions are set again on each
  // call.
  if (!QDir().mkpath(pasta) ||
      !QFile::setPermissions(pasta, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner))
    throw EOvException(QStringLiteral("Não foi possível criar a pasta do mapa: %1").arg(pasta));
  const QString caminho = pasta + QStringLiteral("/mapa.html");
  QFile f(caminho);
  // The permissions come after the open, which creates the file, and before the write, so that the
  // address and the key are not written under wider ones.
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
      !f.setPermissions(QFile::ReadOwner | QFile::WriteOwner) || f.write(html.toUtf8()) < 0)
    throw EOvException(QStringLiteral("Não foi possível gravar o mapa: %1").arg(caminho));
  // f is closed, and so flushed, on return, before the caller opens the page.
  return caminho;
}

}  // namespace mapa
