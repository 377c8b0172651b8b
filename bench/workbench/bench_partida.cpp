// The program's start-up to its main window on an up-to-date database, as the program runs it (the
// data module's creation routine, which begins the connect and leaves the rest until after the
// window's first paint, then the NF-e workbench made for the start and shown), beside its floor
// measured in the same iterations: a bare main window shown and one connect to the same database.
// The two alternate, so a busy machine slows both alike. Figures of ours: "ms", to the window
// shown and painted (its first paint has reached the screen) with the connection attached (the
// attach runs on a thread of its own while the window is made: the later of the two; the counter
// "razao" is this one over the floor); "pintura_ms", to the window painted alone; "lista_ms", to
// the note list filled (the data module's version check and upkeep and the window's data, which
// follow that paint without the user doing anything; "razao_lista" over the floor). For
// comparison, "tudo_antes_ms": the same start with everything read before the window shows, to
// the window painted.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QMainWindow>
#include <chrono>

#include "bench/support/bancobench.h"
#include "bench/support/principal.h"
#include "core/registroformularios.h"
#include "core/rqdados.h"
#include "fiscal/dfe/ui/interfacedfe.h"
#include "platform/data/dbconnection.h"
#include "platform/registroestacao.h"
#include "workbench/formulariosworkbench.h"
#include "workbench/frmrq_entr_nota_fiscal.h"

namespace {

using Relogio = std::chrono::steady_clock;

// The moment the window's first paint has reached the screen and the connection is attached: a
// call queued when its first paint event comes (before the window queues its own load) runs once
// that paint is done, waits for the connect still under way, and stamps the time.
class TMarcaPintura : public QObject {
 public:
  explicit TMarcaPintura(zun::data::TDBConnection* conexao = nullptr) : conexao_(conexao) {}
  Relogio::time_point quando{};
  // The paint alone done (before the wait for the connect).
  Relogio::time_point pintada{};
  // The connect failed.
  bool falhou = false;

 protected:
  bool eventFilter(QObject* alvo, QEvent* evento) override {
    if (evento->type() == QEvent::Paint && !agendada_) {
      agendada_ = true;
      QMetaObject::invokeMethod(
          this,
          [this] {
            pintada = Relogio::now();
            if (conexao_ && !conexao_->Connected()) falhou = true;
            quando = Relogio::now();
          },
          Qt::QueuedConnection);
    }
    return QObject::eventFilter(alvo, evento);
  }

 private:
  zun::data::TDBConnection* conexao_;
  bool agendada_ = false;
};

void BM_PartidaAteAJanelaPrincipal(benchmark::State& st) {
  RegistrarInterfaceDFe();
  RegistrarFormulariosCore();
  RegistrarFormulariosWorkbench();
  // The first start creates the database and brings it up to date; every iteration starts again.
  zunbench::TBancoBench banco(false);
  const QString pasta = banco.pasta.path();
  const QStringList parametros = banco.dados->ZConnection1->Params;
  const bool embutido = banco.dados->ZConnection1->Embedded();
  banco.Fecha();
  double pintada = 0, soPintura = 0, lista = 0, doPiso = 0, soDados = 0, tudoAntes = 0;
  auto segundos = [](Relogio::time_point de, Relogio::time_point ate) {
    return std::chrono::duration<double>(ate - de).count();
  };
  for (auto _ : st) {
    const auto t0 = Relogio::now();
    {
      auto* dados = new TRQDados(nullptr, pasta, true, TRQDados::TManutencao::Adiada);
      soDados += segundos(t0, Relogio::now());
      auto* principal = TfrmRQ_Entr_Nota_Fiscal::CriaNaPartida({});
      TMarcaPintura pintura(dados->ZConnection1);
      principal->installEventFilter(&pintura);
      bool cheia = false;
      QObject::connect(principal, &TfrmRQ_Entr_Nota_Fiscal::CargaConcluida, [&cheia] { cheia = true; });
      principal->show();
      const auto limite = Relogio::now() + std::chrono::seconds(10);
      while (!cheia && Relogio::now() < limite) QApplication::processEvents();
      const auto t = Relogio::now();
      if (!cheia || pintura.quando == Relogio::time_point{} || pintura.falhou) {
        st.SkipWithError("a janela não foi pintada, a conexão não foi feita ou a lista não foi preenchida");
        delete principal;
        delete dados;
        break;
      }
      pintada += segundos(t0, pintura.quando);
      soPintura += segundos(t0, pintura.pintada);
      lista += segundos(t0, t);
      principal->removeEventFilter(&pintura);
      delete principal;
      delete dados;
    }
    // The same start with everything read before the window shows (the data module's upkeep in
    // its creation routine, the window's data while it is made), to the window painted.
    const auto t2 = Relogio::now();
    {
      auto* dados = new TRQDados(nullptr, pasta);
      auto* principal = new TfrmRQ_Entr_Nota_Fiscal(nullptr);
      TMarcaPintura pintura;
      principal->installEventFilter(&pintura);
      principal->show();
      const auto limite = Relogio::now() + std::chrono::seconds(10);
      while (pintura.quando == Relogio::time_point{} && Relogio::now() < limite)
        QApplication::processEvents();
      tudoAntes += segundos(t2, pintura.quando);
      principal->removeEventFilter(&pintura);
      delete principal;
      delete dados;
    }
    const auto t1 = Relogio::now();
    {
      zun::data::TDBConnection conexao;
      conexao.Params = parametros;
      conexao.ForceEmbedded = embutido;
      conexao.Open();
      QMainWindow janela;
      janela.show();
      QApplication::processEvents();
      doPiso += segundos(t1, Relogio::now());
    }
  }
  const double n = double(st.iterations());
  st.counters["ms"] = pintada * 1000 / n;
  // Of ours: to the window painted alone (when "ms" is larger, the attach was the longer path).
  st.counters["pintura_ms"] = soPintura * 1000 / n;
  st.counters["lista_ms"] = lista * 1000 / n;
  st.counters["piso_ms"] = doPiso * 1000 / n;
  // Of ours: the data module's creation routine alone (the rest is the workbench's window).
  st.counters["dados_ms"] = soDados * 1000 / n;
  st.counters["razao"] = doPiso > 0 ? pintada / doPiso : 0;
  st.counters["razao_lista"] = doPiso > 0 ? lista / doPiso : 0;
  // The start that reads everything before the window shows, for comparison.
  st.counters["tudo_antes_ms"] = tudoAntes * 1000 / n;
  zun::platform::TRegistroEstacao::DefinirArquivo(QString());
}
BENCHMARK(BM_PartidaAteAJanelaPrincipal)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

int main(int argc, char** argv) { return zunbench::Executa<QApplication>(argc, argv); }
