/*
 * Runs the lookup through abremodal and copies what it read back into the caller's
 * TDadosConsultaCNPJ. Atual picks between the pointer kept by Definir and a dialog-backed object,
 * so callers make the same Consultar call either way.
 */
#include "core/consultacnpj.h"

#include <QDialog>

#include "core/abreformularios.h"

namespace {

// The program's lookup dialog, reached by class name: its CNPJ is set as a property, and the
// company's data is read back from its properties after an accepted close.
class TConsultaCNPJFormulario : public IServicoConsultaCNPJ {
 public:
  bool Consultar(const QString& cnpj, TDadosConsultaCNPJ& dados) override {
    TPreparoFormulario preparo;
    preparo.propriedades.insert(QStringLiteral("CNPJ"), cnpj);
    // The reads below use these same spellings; a name with no entry in the result gives empty
    // text or a null date, not an error.
    preparo.ler = QStringList{
        QStringLiteral("RazaoSocial"), QStringLiteral("Abertura"),      QStringLiteral("Fantasia"),
        QStringLiteral("Endereco"),    QStringLiteral("Numero"),        QStringLiteral("Complemento"),
        QStringLiteral("Bairro"),      QStringLiteral("Cidade"),        QStringLiteral("UF"),
        QStringLiteral("CEP"),         QStringLiteral("EndEletronico"), QStringLiteral("Telefone"),
        QStringLiteral("Situacao")};
    const TResultadoFormulario r = abremodal(QStringLiteral("TfrmPesquisaCNPJ"), preparo);
    // Leaves before dados is touched, so the caller's earlier values survive a lookup that was not
    // accepted.
    if (r.resultado != QDialog::Accepted) return false;
    auto texto = [&r](const char* nome) { return r.lidos.value(QLatin1String(nome)).toString(); };
    dados.RazaoSocial = texto("RazaoSocial");
    dados.Abertura = r.lidos.value(QStringLiteral("Abertura")).toDate();
    dados.Fantasia = texto("Fantasia");
    dados.Endereco = texto("Endereco");
    dados.Numero = texto("Numero");
    dados.Complemento = texto("Complemento");
    dados.Bairro = texto("Bairro");
    dados.Cidade = texto("Cidade");
    dados.UF = texto("UF");
    dados.CEP = texto("CEP");
    dados.EndEletronico = texto("EndEletronico");
    dados.Telefone = texto("Telefone");
    dados.Situacao = texto("Situacao");
    return true;
  }
};

// Null selects the dialog. An installed service must outlive its use here, or be replaced through
// Definir first.
IServicoConsultaCNPJ* definido = nullptr;

}  // namespace

IServicoConsultaCNPJ& IServicoConsultaCNPJ::Atual() {
  // Built on the first call and kept until the program ends.
  static TConsultaCNPJFormulario formulario;
  return definido ? *definido : formulario;
}

void IServicoConsultaCNPJ::Definir(IServicoConsultaCNPJ* servico) { definido = servico; }
