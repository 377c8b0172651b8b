#pragma once
// The address map of the people registries: the page with its script functions (initialize,
// codeAddress, PutMarker, GotoLatLng, ClearMarkers and the On/Off pairs of traffic, cycle lanes
// and street view), centred at 40.714776, -74.019213, zoom 13, that searches the person's
// address when it loads. The page is written into a private file and opened in the desktop's
// browser. The map provider is a workstation setting (key "mapa"); the default needs no key:
// Leaflet over OpenStreetMap tiles, cycle lanes from CyclOSM and the Nominatim geocoder.
#include <QString>

class TRQDados;

struct TConfigMapa {
  QString script, integridadeScript, estilo, integridadeEstilo;
  QString tiles, ciclovias, trafego, atribuicao;
  QString geocodificador;  // the search address; the text goes at its end
  QString chave;           // the provider's key, when it needs one ({chave} in the addresses)
  // The workstation settings (missing or empty: the default written back).
  static TConfigMapa Ler(TRQDados& dados);
  static TConfigMapa Padrao();
};

namespace mapa {

// The text as one script string literal (with its quotes), escaped so that no character can
// end it or the script element: quotes, backslashes, control characters, U+2028/U+2029, "<", ">"
// and "&" as \u escapes.
QString LiteralScript(const QString& texto);
// The search text: CEP, a blank, the street, ", ", the city, a blank and the state, trimmed,
// line breaks as blanks.
QString TextoEndereco(const QString& cep, const QString& rua, const QString& cidade, const QString& estado);
// The page, with the three layers' states applied when it loads.
QString Pagina(const TConfigMapa& c, const QString& endereco, bool streetView, bool ciclovias, bool trafego);
// Writes the page into the private map file (folder 0700, file 0600) and returns its path;
// raises EOvException when it cannot.
QString GravarPagina(const QString& html);

}  // namespace mapa
