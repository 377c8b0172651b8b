#pragma once
// Keeping the NF-e numbering in order: the voiding of a number or range at the authority (refused
// before sending for an authorised note's number or a bad year; the answer in ten lines), and the
// renumbering of the generator GEN_NFE behind a service code that changes with the time of day.
#include <QString>
#include <QTime>

class TRQDados;
class TOvNFe;

class TNumeracaoNFe {
 public:
  TNumeracaoNFe(TRQDados& dados, TOvNFe& nfe, int codloja);

  struct TInutilizacao {
    QString CNPJ;
    QString Justificativa;
    QString Ano;  // four digits (two are read as 20YY)
    int Modelo = 55;
    int Serie = 0;
    int Inicial = 0, Final = 0;
  };
  // Checks (ERecusa), sends and returns the answer's ten lines ("cStat: ...", ..., "Protocolo: ...").
  // A rejection raises with its status and reason.
  QString Inutiliza(const TInutilizacao& p);
  // The ten lines of the voiding service's last answer.
  QString RespostaInutilizacao() const;
  // True when a number of the range (in that series) is an authorised note of the store.
  bool NumeroAutorizado(int serie, int inicial, int final) const;

  // The service code of the renumbering at that time of day: the hour plus the tens digit of the
  // minute plus one (14:37 gives 18): one or two digits, never 0.
  static int CodigoServico(const QTime& hora);
  // The next NF-e number (GEN_NFE + 1), read without advancing it.
  qint64 ProximoNumero() const;
  // The largest NOTA_NUMERO of an authorised note of the store (0 without one).
  qint64 MaiorNumeroAutorizado() const;
  // A whole number from 1 to 999999999; else ERecusa "O número informado é inválido.".
  static int ConfereNumero(const QString& texto);
  // GEN_NFE set so that the document's reservation takes `numero`, then the document's
  // NOTA_NUMERO; a failed statement raises and changes nothing of the document.
  void Renumera(int codvenda, int numero);

 private:
  TRQDados& dados_;
  TOvNFe& nfe_;
  int codloja_;
};
