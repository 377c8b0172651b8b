#pragma once
// The UTC offset written into document date-times ("-03:00"): from the operating system,
// from the table of the Brazilian states with their summer-time rule, or a fixed text.
// One program-wide TTimeZoneConf decides; the DF-e settings copy theirs into it before each
// document and request. Its fields are guarded, so the engine's send thread may read it
// while another thread writes it.
#include <QMutex>
#include <QString>

#include "base/tdatetime.h"

enum TTimeZoneModoDeteccao { tzSistema, tzFIS, tzManual };

class TTimeZoneConf {
 public:
  TTimeZoneConf() = default;
  TTimeZoneConf(const TTimeZoneConf& outro);
  TTimeZoneConf& operator=(const TTimeZoneConf& outro);

  // Copies mode and text as they are (the setters are not run).
  void Assign(const TTimeZoneConf& fonte);

  TTimeZoneModoDeteccao ModoDeteccao() const;
  QString TimeZoneStr() const;
  // Leaving tzManual empties the text; entering it with an empty text takes the system offset.
  void SetModoDeteccao(TTimeZoneModoDeteccao modo);
  // Outside tzManual the text stays empty; a blank text takes the system offset; otherwise it
  // must read "+hh:mm" or "-hh:mm" (raises EOvException with the reason).
  void SetTimeZoneStr(const QString& texto);

  // Mode and text read together.
  void Ler(TTimeZoneModoDeteccao& modo, QString& texto) const;

 private:
  mutable QMutex mutex_;
  TTimeZoneModoDeteccao modo_ = tzSistema;
  QString texto_;
};

// The program-wide settings, created with the defaults on first use.
TTimeZoneConf& FusoHorarioConf();

// Offset of the state (UF abbreviation; "90", "91" and "" count as DF) at the date, by the
// program-wide mode.
QString ObterFusoUF(const QString& uf, TDateTime dataHora);
// "Now" in the store's zone: the current instant (or `instanteUtc`, when valid) expressed in the
// offset ObterFusoUF gives for the state at that instant, so that the digits written beside the
// offset are the store's clock whatever the machine's zone. Every date-time written into a note
// or an event takes it.
TDateTime AgoraNoFuso(const QString& uf, const QDateTime& instanteUtc = {});
// Minutes of an offset text ("-03:00" gives -180); 0 for a text that is not one.
int MinutosDoFuso(const QString& fuso);
// Summer time for the state at the date-time (none after February 2019).
bool VeraoAtivoNaData(const QString& uf, TDateTime dataHora);
// The operating system's current offset, "-03:00".
QString FusoDoSistema();

// Calendar of the summer-time rule.
TDateTime PrimeiroDomingo(int ano, int mes);
TDateTime TerceiroDomingo(int ano, int mes);
TDateTime DataPascoa(int ano);
TDateTime DataCarnaval(int ano);        // Tuesday of Carnival
TDateTime InicioHorarioVerao(int ano);  // 0 from 2019
TDateTime FimHorarioVerao(int ano);     // 0 from 2020
