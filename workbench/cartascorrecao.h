#pragma once
// The correction letters of a document (table CARTACORRECAO, dataset TBCCE): numbered 1, 2, 3...
// per document under a unique index, created, checked and transmitted through the NF-e
// component with the store's record of pending events, the answer kept on the letter and the
// processed event of a registered letter (135, 136) saved in the letters' folder.
#include <QDateTime>
#include <QString>
#include <functional>
#include <memory>

#include "base/tdatetime.h"

class TRQDados;
class TOvNFe;
class TLXQuery;

class TCartasCorrecao {
 public:
  TCartasCorrecao(TRQDados& dados, TOvNFe& nfe, int codloja);
  ~TCartasCorrecao();

  // "where IDNOTA=:IDNOTA", ordered by IDNOTA, ID.
  TLXQuery* TBCCE = nullptr;
  void AbreCartas(int codvenda);
  int CodVenda() const { return codvenda_; }

  // dtCartaCorrecaoDataChange: "&Transmitir" with a letter, "Nova Carta" without one or when the
  // current letter has been transmitted (IDSTATUS not 0).
  bool PodeTransmitir() const;
  bool PodeCriar() const;

  // The number the next letter of the document takes: the largest used + 1.
  int ProximaSequenciaCarta() const;
  // Inserts the document's next letter (drawn again when another workstation took the number)
  // and leaves it current and in edit; returns its SEQUENCIA.
  int NovaCarta();
  // Runs between drawing the number and inserting the row (a test makes another connection win).
  std::function<void(int sequencia)> AntesDeInserir;

  // Whole hours between two moments (absolute difference in seconds / 3600, rounded down) and
  // the difference as "hh:mm:ss".
  static int HorasDecorridas(const QDateTime& de, const QDateTime& ate);
  static QString TempoDecorrido(const QDateTime& de, const QDateTime& ate);
  // The warning of a note emitted more than 719 whole hours before now.
  bool PrazoVencido(const QDateTime& emissao) const;
  std::function<QDateTime()> Agora;

  // The text's length after accents are replaced, 15 to 500; else ERecusa with the message.
  static void ConfereTexto(const QString& texto);

  struct TResultado {
    bool Registrada = false;   // 135 or 136
    bool Certificado = false;  // 297: the operator is sent to the certificate tab
    QString Mensagem;
    QString Arquivo;  // the processed event saved
    QString RetWS;    // the event service's answer, when one came
  };
  // Sends the current letter (already posted, its text checked) for the note loaded in the
  // component, with the document's lot; `pastaCCe` is the letters' folder.
  TResultado Transmite(int lote, const QString& pastaCCe);

 private:
  TRQDados& dados_;
  TOvNFe& nfe_;
  int codloja_;
  int codvenda_ = 0;
  std::unique_ptr<TLXQuery> cce_;
};
