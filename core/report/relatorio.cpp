/*
 * Lays a report's bands out on pages, driven by the rows of the master dataset. A run goes from
 * the page and title bands to the data loop, which opens and closes groups, and ends with the
 * summary and the last page footer. Each band passes through one drawing routine that evaluates
 * its texts, draws them at the current height and, in the final pass, hands them to the export
 * rows. The dataset's cursor is shared state: expressions read whatever row it stands on, so
 * footers step back to the last printed row while they are drawn.
 */
#include "core/report/relatorio.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QImage>
#include <QRegularExpression>
#include <algorithm>

#include "base/excecoes.h"
#include "base/formato.h"
#include "base/tdatetime.h"
#include "core/ligacaorelatorio.h"
#include "platform/data/dbdataset.h"

using zun::data::TDataSet;
using zun::data::TField;
using zun::data::TFieldType;

// A name registered again replaces its dataset in place. The old link is cleared too, since its
// aliases belong to the previous dataset.
void TRelatorio::RegistrarDataSet(const QString& nome, TDataSet* dataset) {
  for (Fonte& f : fontes_)
    if (f.nome.compare(nome, Qt::CaseInsensitive) == 0) {
      f.dataset = dataset;
      f.ligacao = nullptr;
      return;
    }
  fontes_.append({nome, dataset, nullptr});
}

void TRelatorio::RegistrarLigacao(TLigacaoRelatorio* ligacao) {
  if (!ligacao) return;
  // Must come before the loop: it creates or resets the entry with no link, and the loop then
  // attaches the link to it.
  RegistrarDataSet(ligacao->NomeUsuario(), ligacao->DataSet());
  for (Fonte& f : fontes_)
    if (f.nome.compare(ligacao->NomeUsuario(), Qt::CaseInsensitive) == 0) f.ligacao = ligacao;
}

TDataSet* TRelatorio::DataSet(const QString& nome) const {
  // A registered name wins over a published link, even when its dataset is null.
  for (const Fonte& f : fontes_)
    if (f.nome.compare(nome, Qt::CaseInsensitive) == 0) return f.dataset;
  if (TLigacaoRelatorio* l = TLigacaoRelatorio::Procurar(nome)) return l->DataSet();
  return nullptr;
}

QSizeF TRelatorio::TamanhoPagina() const { return Paisagem ? Papel.transposed() : Papel; }

// With the default paper and margins this is 190 x 277 mm, or 277 x 190 in landscape.
QSizeF TRelatorio::AreaUtil() const {
  const QSizeF p = TamanhoPagina();
  return {p.width() - Margens.left() - Margens.right(), p.height() - Margens.top() - Margens.bottom()};
}

const TBandaRelatorio* TRelatorio::Banda(TTipoBanda tipo) const {
  for (const TBandaRelatorio& b : Bandas)
    if (b.Tipo == tipo) return &b;
  return nullptr;
}

namespace {

// The sums and counts of one scope (a group, a page or the report).
struct Acumulado {
  QMap<QString, double> somas;  // by the field expression in upper case
  int linhas = 0;
  void Zerar() {
    somas.clear();
    linhas = 0;
  }
};

enum class Escopo { Grupo, Pagina, Relatorio };

// Matches a bracketed expression with no brackets inside it; capture 1 is the inner text. The
// pattern is compiled once and shared.
const QRegularExpression& reExpressao() {
  static const QRegularExpression re(QStringLiteral("\\[([^\\[\\]]+)\\]"));
  return re;
}

// Applied to the text inside the brackets: "SOMA(VALOR)" captures VALOR.
const QRegularExpression& reSoma() {
  static const QRegularExpression re(QStringLiteral("^\\s*SOMA\\s*\\((.+)\\)\\s*$"),
                                     QRegularExpression::CaseInsensitiveOption);
  return re;
}

QString semAspas(QString t) {
  t = t.trimmed();
  // The size test keeps a lone quote from being taken as both the opening and the closing one.
  if (t.size() >= 2 && t.startsWith(QLatin1Char('"')) && t.endsWith(QLatin1Char('"')))
    t = t.mid(1, t.size() - 2);
  return t;
}

bool moeda(TFieldType t) { return t == TFieldType::ftCurrency || t == TFieldType::ftBCD; }

}  // namespace

// One run of the layout over a report: two passes when the page count is shown.
class TMotorRelatorio {
 public:
  explicit TMotorRelatorio(const TRelatorio& r) : r_(r) {}

  // Collects what the texts need before any layout. The first pass only counts pages; its count
  // also holds for the second, because bands have fixed heights and the texts cannot change the
  // page breaks.
  TRelatorioGerado Executar() {
    usaTotalPaginas_ = false;
    for (const TBandaRelatorio& b : r_.Bandas)
      for (const TObjetoRelatorio& o : b.Objetos)
        if (o.Conteudo.contains(QStringLiteral("[PAGINAS]"), Qt::CaseInsensitive)) usaTotalPaginas_ = true;
    for (const TBandaRelatorio& b : r_.Bandas) {
      for (const TObjetoRelatorio& o : b.Objetos) {
        auto it = reExpressao().globalMatch(o.Conteudo);
        while (it.hasNext()) {
          const QRegularExpressionMatch m = reSoma().match(it.next().captured(1));
          // Every printed row adds to every field in this list, so the fields must be known before
          // the first row. Upper case makes SOMA(valor) and SOMA(VALOR) share one sum.
          if (m.hasMatch() && !camposSomados_.contains(m.captured(1).trimmed().toUpper()))
            camposSomados_ << m.captured(1).trimmed().toUpper();
        }
      }
    }
    // Read once, so that all pages and both passes show the same time.
    agora_ = QDateTime::currentDateTime();
    if (usaTotalPaginas_) {
      passada(false);
      totalPaginas_ = int(gerado_.Paginas.Paginas.size());
    }
    passada(true);
    return std::move(gerado_);
  }

 private:
  // ---- layout -------------------------------------------------------------------------------
  void passada(bool final) {
    final_ = final;
    gerado_ = TRelatorioGerado{};
    gerado_.Linhas.Titulo = r_.Titulo;
    cabecalhoExportado_ = false;
    relatorio_.Zerar();
    pagina_.Zerar();
    linha_ = 0;
    mestre_ = nullptr;
    ligacaoMestre_ = nullptr;
    posicaoOriginal_ = ultimaPosicao_ = -1;
    ultimaLinha_ = 0;
    rodape_ = r_.Banda(TTipoBanda::RodapePagina);
    // Lowest point a band may reach. With 277 mm of usable height and a 7 mm footer it is 270, so
    // the footer's space is kept free on every page.
    limite_ = r_.AreaUtil().height() - (rodape_ ? rodape_->Altura : 0);
    for (const TBandaRelatorio& b : r_.Bandas)
      if (b.Altura > limite_ + 1e-6 && b.Tipo != TTipoBanda::RodapePagina)
        throw EOvException(QStringLiteral("A banda de altura %1 mm não cabe na página do relatório \"%2\".")
                               .arg(b.Altura)
                               .arg(r_.Titulo));
    // Keeps the first page from drawing the column header before the title; imprimeDados draws it
    // once the data starts.
    naDados_ = false;
    novaPagina();
    if (const TBandaRelatorio* t = r_.Banda(TTipoBanda::Titulo)) imprime(*t, true);

    QList<const TBandaRelatorio*> cabecalhos, rodapes;
    const TBandaRelatorio* dados = nullptr;
    for (const TBandaRelatorio& b : r_.Bandas) {
      if (b.Tipo == TTipoBanda::CabecalhoGrupo) cabecalhos << &b;
      if (b.Tipo == TTipoBanda::RodapeGrupo) rodapes << &b;
      if (b.Tipo == TTipoBanda::Dados && !dados) dados = &b;
    }
    try {
      if (dados) imprimeDados(*dados, cabecalhos, rodapes);
      // The summary and the last page footer stand on the last row printed.
      if (const TBandaRelatorio* s = r_.Banda(TTipoBanda::Sumario))
        naUltimaLinha([&] { imprime(*s, false); });
      fechaPagina();
    } catch (...) {
      devolvePosicao();
      throw;
    }
    devolvePosicao();
  }

  // The master dataset goes back to the row it stood on before the run.
  void devolvePosicao() {
    // Does nothing when the run had no master, never reached its rows, or the dataset was closed
    // meanwhile.
    if (mestre_ && mestre_->Active() && posicaoOriginal_ >= 0 && posicaoOriginal_ < mestre_->FetchedRows())
      mestre_->SetRecNo(posicaoOriginal_);
  }

  // Runs a footer's layout on the last row printed: the dataset has already moved to the row that
  // closes the group or overflows the page, and a footer shows the values of the rows above it.
  template <typename F>
  void naUltimaLinha(F&& imprimir) {
    // With no row printed yet there is nothing to step back to, so the layout runs on the current
    // state.
    if (!mestre_ || ultimaPosicao_ < 0 || !mestre_->Active()) {
      imprimir();
      return;
    }
    const int atual = mestre_->RecNo();
    const bool fim = mestre_->Eof();
    const int linha = linha_;
    // Nested calls, such as a page break inside a group footer, find the cursor already here and
    // do not move it.
    if (atual != ultimaPosicao_) mestre_->SetRecNo(ultimaPosicao_);
    linha_ = ultimaLinha_;
    try {
      imprimir();
    } catch (...) {
      linha_ = linha;
      throw;
    }
    linha_ = linha;
    // Back on the row the layout was at (SetRecNo would clear the end of the data).
    if (atual != ultimaPosicao_ && !fim) mestre_->SetRecNo(atual);
  }

  // Runs the master loop with its group breaks. Headers and footers are paired by their order
  // among the bands: the first group footer closes the first group header, which is the outermost
  // group.
  void imprimeDados(const TBandaRelatorio& dados, const QList<const TBandaRelatorio*>& cabecalhos,
                    const QList<const TBandaRelatorio*>& rodapes) {
    TDataSet* ds = nullptr;
    if (!dados.DataSet.isEmpty()) {
      ds = r_.DataSet(dados.DataSet);
      if (!ds)
        throw EOvException(
            QStringLiteral("O conjunto de dados \"%1\" do relatório não foi encontrado.").arg(dados.DataSet));
      if (!ds->Active()) ds->Open();
      mestre_ = ds;
      ligacaoMestre_ = ligacaoDe(dados.DataSet);
    }
    // Must be set before the column header is placed: if the header does not fit, novaPagina draws
    // it only while this is true. Going through imprime instead would draw it twice on the new
    // page.
    naDados_ = true;
    // A new page draws the column header itself.
    if (const TBandaRelatorio* c = r_.Banda(TTipoBanda::CabecalhoColunas)) {
      if (cabe(c->Altura)) {
        desenha(*c, false);
      } else {
        fechaPagina();
        novaPagina();
      }
    }
    grupos_.assign(cabecalhos.size(), Acumulado{});
    // A data band without a dataset counts as a single row, and no group bands are printed.
    if (!ds) {
      imprimeLinha(dados);
      naDados_ = false;
      return;
    }
    posicaoOriginal_ = ds->RecNo();
    QStringList valores;  // the current value of each group's field
    bool primeira = true;
    for (ds->First(); !ds->Eof(); ds->Next()) {
      // The outermost group that changed closes every group inside it, then they open again.
      int mudou = primeira ? 0 : int(cabecalhos.size());
      QStringList novos;
      // Read before any footer is printed, while the cursor is still on the new row.
      for (int g = 0; g < cabecalhos.size(); ++g) novos << valorDoGrupo(*cabecalhos[g]);
      if (!primeira)
        for (int g = 0; g < cabecalhos.size(); ++g)
          if (novos[g] != valores[g]) {
            mudou = g;
            break;
          }
      if (!primeira)
        naUltimaLinha([&] {
          for (int g = int(cabecalhos.size()) - 1; g >= mudou; --g) fechaGrupo(g, rodapes);
        });
      for (int g = mudou; g < cabecalhos.size(); ++g) {
        // Cleared only after the old group's footer has shown its totals. A [CONTA] in the header
        // therefore reads 0, as the group's rows come later.
        grupos_[g].Zerar();
        grupoAtual_ = g;
        imprime(*cabecalhos[g], false);
      }
      valores = novos;
      primeira = false;
      imprimeLinha(dados);
    }
    // Closes the groups still open after the last row, innermost first; an empty dataset opened
    // none.
    if (!primeira)
      naUltimaLinha([&] {
        for (int g = int(cabecalhos.size()) - 1; g >= 0; --g) fechaGrupo(g, rodapes);
      });
    naDados_ = false;
  }

  void fechaGrupo(int g, const QList<const TBandaRelatorio*>& rodapes) {
    // There may be fewer group footers than headers; the inner groups then close without printing.
    if (g >= rodapes.size()) return;
    grupoAtual_ = g;
    imprime(*rodapes[g], false);
  }

  // Prints one row of data. The page break must come before the sums, because novaPagina clears
  // the page's totals and would lose this row; the footer drawn by fechaPagina likewise must not
  // include it yet.
  void imprimeLinha(const TBandaRelatorio& dados) {
    ++linha_;
    // A row that moves to the next page counts on that page; its own [CONTA] and sums include it.
    if (!cabe(dados.Altura)) {
      fechaPagina();
      novaPagina();
    }
    acumula(relatorio_);
    acumula(pagina_);
    for (Acumulado& g : grupos_) acumula(g);
    imprime(dados, false);
    if (mestre_) {
      // Recorded after printing, so that a break caused by the next row still finds this one as
      // the last printed.
      ultimaPosicao_ = mestre_->RecNo();
      ultimaLinha_ = linha_;
    }
  }

  // Adds the row under the cursor to one scope; a null field adds 0 and an unknown one raises.
  void acumula(Acumulado& a) {
    ++a.linhas;
    for (const QString& campo : camposSomados_) a.somas[campo] += numero(campo);
  }

  // The tiny tolerance absorbs rounding in the summed heights, so a band that ends exactly on the
  // limit still fits.
  bool cabe(double altura) const { return y_ + altura <= limite_ + 1e-6; }

  // Starts a page and draws its fixed headers with desenha, as imprime could itself ask for
  // another page and recurse.
  void novaPagina() {
    TOvPaginaRelatorio p;
    p.Tamanho = r_.TamanhoPagina();
    p.Margens = r_.Margens;
    p.Conteudo = r_.AreaUtil();
    gerado_.Paginas.Paginas.append(std::move(p));
    y_ = 0;
    pagina_.Zerar();
    if (const TBandaRelatorio* c = r_.Banda(TTipoBanda::CabecalhoPagina)) desenha(*c, false);
    // True only during the data, so a page opened for the summary has no column header.
    if (naDados_)
      if (const TBandaRelatorio* c = r_.Banda(TTipoBanda::CabecalhoColunas)) desenha(*c, false);
  }

  void fechaPagina() {
    if (rodape_) {
      // The footer stands at the bottom of the usable area, however full the page is.
      y_ = r_.AreaUtil().height() - rodape_->Altura;
      // Makes [CONTA] and [SOMA] use the page's totals, just for this band.
      escopoRodape_ = true;
      naUltimaLinha([&] { desenha(*rodape_, false); });
      escopoRodape_ = false;
    }
    // The callback runs in the counting pass too, with final_ false, and can cancel there.
    if (r_.Progresso && !r_.Progresso(int(gerado_.Paginas.Paginas.size()), final_))
      throw EOvException(QStringLiteral("Relatório cancelado."));
  }

  // Prints a band where the layout stands, on a new page when it does not fit.
  void imprime(const TBandaRelatorio& b, bool titulo) {
    if (!cabe(b.Altura)) {
      fechaPagina();
      novaPagina();
      // Still no room on a fresh page means the page's own headers leave too little height;
      // another page would not help.
      if (!cabe(b.Altura))
        throw EOvException(QStringLiteral("Os cabeçalhos e a banda de altura %1 mm não cabem numa página do "
                                          "relatório \"%2\".")
                               .arg(b.Altura)
                               .arg(r_.Titulo));
    }
    desenha(b, titulo);
  }

  // Draws a band at y_ on the last page without checking the room; callers see to that. Texts are
  // kept with their area relative to the band, which exporta uses to order them.
  void desenha(const TBandaRelatorio& b, bool titulo) {
    TOvDesenhista d(&gerado_.Paginas.Paginas.last());
    QList<QPair<QRectF, QString>> textos;
    for (const TObjetoRelatorio& o : b.Objetos) {
      const QRectF area = o.Area.translated(0, y_);
      switch (o.tipo) {
        case TObjetoRelatorio::Texto: {
          const QString t = avalia(o.Conteudo, o.Formato, b);
          // Fill and frame go first so that the text lies on top of them.
          if (o.Fundo.isValid() || o.Moldura) d.Retangulo(area, o.Moldura ? o.Espessura : 0, o.Fundo);
          const QRectF dentro = area.adjusted(0.5, 0, -0.5, 0);
          if (o.QuebraLinha) {
            QStringList linhas = TOvDesenhista::QuebrarLinhas(t, o.Fonte, dentro.width());
            // Lines that do not fit the area's height are dropped, but at least one is kept. With
            // a line height of 4 mm, an area 12.5 mm high keeps three.
            const int cabem = qMax(1, int(dentro.height() / TOvDesenhista::AlturaLinha(o.Fonte) + 1e-6));
            while (linhas.size() > cabem) linhas.removeLast();
            d.Linhas(dentro, linhas, o.Fonte, o.Alinhamento & Qt::AlignHorizontal_Mask, o.Cor);
          } else {
            d.Texto(dentro, t, o.Fonte, o.Alinhamento, o.Cor);
          }
          textos.append({o.Area, t});
          break;
        }
        case TObjetoRelatorio::Imagem:
          d.Imagem(area, imagem(o, b));
          if (o.Moldura) d.Retangulo(area, o.Espessura);
          break;
        case TObjetoRelatorio::CodigoBarras: {
          const QString t = avalia(o.Conteudo, QString(), b);
          if (!t.isEmpty()) d.Barras(area, TOvCodigoBarras::Gerar(o.Simbologia, t));
          break;
        }
        case TObjetoRelatorio::Linha:
          d.Linha(area.topLeft(), area.bottomRight(), o.Espessura);
          break;
        case TObjetoRelatorio::Retangulo:
          d.Retangulo(area, o.Espessura, o.Fundo);
          break;
      }
    }
    // The position advances by the band's height, whatever its objects occupy.
    y_ += b.Altura;
    if (final_) exporta(b, titulo, textos);
  }

  // ---- the export model ---------------------------------------------------------------------
  void exporta(const TBandaRelatorio& b, bool titulo, QList<QPair<QRectF, QString>> textos) {
    if (b.Tipo == TTipoBanda::CabecalhoPagina || b.Tipo == TTipoBanda::RodapePagina) return;
    // Two texts whose tops differ by no more than 0.5 mm count as one line and go by their left
    // edge.
    std::stable_sort(textos.begin(), textos.end(), [](const auto& a, const auto& c) {
      if (qAbs(a.first.top() - c.first.top()) > 0.5) return a.first.top() < c.first.top();
      return a.first.left() < c.first.left();
    });
    QStringList celulas;
    for (const auto& t : textos) celulas << t.second;
    if (titulo) {
      if (!celulas.isEmpty()) gerado_.Linhas.Titulo = celulas.join(QLatin1Char(' '));
      return;
    }
    if (b.Tipo == TTipoBanda::CabecalhoColunas) {
      if (cabecalhoExportado_) return;
      cabecalhoExportado_ = true;
      for (int i = 0; i < textos.size(); ++i) {
        TRelatorioLista::Coluna c;
        c.titulo = textos[i].second;
        // Millimetres to points: 50.8 mm gives 144.
        c.largura = textos[i].first.width() * 72.0 / 25.4;
        c.direita = false;
        gerado_.Linhas.Colunas << c;
      }
      return;
    }
    if (celulas.isEmpty()) return;
    // Cells and columns are matched by position, so the alignment is taken only when their counts
    // agree.
    if (b.Tipo == TTipoBanda::Dados && gerado_.Linhas.Colunas.size() == celulas.size()) {
      // The data band's alignment tells the numeric columns.
      QList<const TObjetoRelatorio*> objetos;
      for (const TObjetoRelatorio& o : b.Objetos)
        if (o.tipo == TObjetoRelatorio::Texto) objetos << &o;
      // The same ordering as the cells above, so that objetos[i] is the object behind cell i.
      std::stable_sort(objetos.begin(), objetos.end(), [](const auto* a, const auto* c) {
        if (qAbs(a->Area.top() - c->Area.top()) > 0.5) return a->Area.top() < c->Area.top();
        return a->Area.left() < c->Area.left();
      });
      for (int i = 0; i < objetos.size() && i < gerado_.Linhas.Colunas.size(); ++i)
        gerado_.Linhas.Colunas[i].direita = objetos[i]->Alinhamento & Qt::AlignRight;
    }
    gerado_.Linhas.Linhas << celulas;
  }

  // ---- expressions ----------------------------------------------------------------------------
  TLigacaoRelatorio* ligacaoDe(const QString& nome) const {
    for (const TRelatorio::Fonte& f : r_.fontes_)
      if (f.nome.compare(nome, Qt::CaseInsensitive) == 0) return f.ligacao;
    return TLigacaoRelatorio::Procurar(nome);
  }

  // The field a reference names: "CAMPO", "DS.CAMPO" or "DS."NOME"" (aliases of the dataset's
  // link included); nullptr when there is none.
  TField* campo(const QString& referencia) const {
    const QString ref = referencia.trimmed();
    const int ponto = ref.indexOf(QLatin1Char('.'));
    auto noDataSet = [](TDataSet* ds, TLigacaoRelatorio* l, const QString& nome) -> TField* {
      if (!ds || !ds->Active()) return nullptr;
      // An alias takes precedence over a field of the same name.
      if (l) {
        const QString original = l->NomeDoAlias(nome);
        if (!original.isEmpty())
          if (TField* f = ds->FindField(original)) return f;
      }
      return ds->FindField(nome);
    };
    // CLIENTES."NOME" splits at the first dot, while a reference that opens with a quote is one
    // name, dots included. A prefix that names no dataset falls through, and the whole text is
    // tried as a field name.
    if (ponto > 0 && !ref.startsWith(QLatin1Char('"'))) {
      const QString nomeDs = semAspas(ref.left(ponto));
      if (TDataSet* ds = r_.DataSet(nomeDs)) {
        // A dataset named explicitly is opened on demand; the unqualified search below skips
        // closed ones.
        if (!ds->Active()) ds->Open();
        return noDataSet(ds, ligacaoDe(nomeDs), semAspas(ref.mid(ponto + 1)));
      }
    }
    const QString nome = semAspas(ref);
    // The master wins for a plain name; the other sources follow in the order they were
    // registered.
    if (TField* f = noDataSet(mestre_, ligacaoMestre_, nome)) return f;
    for (const TRelatorio::Fonte& fonte : r_.fontes_)
      if (TField* f = noDataSet(fonte.dataset, fonte.ligacao, nome)) return f;
    return nullptr;
  }

  double numero(const QString& referencia) const {
    TField* f = campo(referencia);
    if (!f) throw EOvException(QStringLiteral("O campo \"%1\" do relatório não existe.").arg(referencia));
    return f->IsNull() ? 0.0 : f->AsFloat();
  }

  QString valorDoGrupo(const TBandaRelatorio& b) const {
    QString ref = b.Campo.trimmed();
    if (ref.startsWith(QLatin1Char('[')) && ref.endsWith(QLatin1Char(']'))) ref = ref.mid(1, ref.size() - 2);
    TField* f = campo(ref);
    if (!f)
      throw EOvException(QStringLiteral("O campo \"%1\" do grupo do relatório não existe.").arg(b.Campo));
    return f->AsString();
  }

  static QString formata(TField* f, const QString& formato) {
    if (f->IsNull()) return QString();
    if (!formato.isEmpty()) {
      // The format applies to numbers and dates only; other types use the field's own display
      // text.
      if (zun::data::CampoNumerico(f->DataType())) return FormatFloat(formato, f->AsFloat());
      if (zun::data::CampoData(f->DataType())) return FormatDateTime(formato, f->AsDateTime());
    }
    return f->DisplayText();
  }

  // Chooses the totals by where the expression is printed: group bands use the group being opened
  // or closed, the page footer its page, and the rest the running totals of the report.
  const Acumulado& escopo(const TBandaRelatorio& b) const {
    if (b.Tipo == TTipoBanda::RodapeGrupo || b.Tipo == TTipoBanda::CabecalhoGrupo)
      if (grupoAtual_ >= 0 && grupoAtual_ < int(grupos_.size())) return grupos_[grupoAtual_];
    if (escopoRodape_) return pagina_;
    return relatorio_;
  }

  // Reserved words are tried first, then variables, then fields. A field called DATA is therefore
  // reached only with its dataset's name in front.
  QString expressao(const QString& texto, const QString& formato, const TBandaRelatorio& b) const {
    const QString e = texto.trimmed();
    const QString chave = e.toUpper();
    if (chave == QLatin1String("PAGINA")) return QString::number(gerado_.Paginas.Paginas.size());
    // The counting pass does not know the total yet and shows the pages so far; that text is
    // discarded with the pass.
    if (chave == QLatin1String("PAGINAS"))
      return QString::number(final_ ? totalPaginas_ : int(gerado_.Paginas.Paginas.size()));
    if (chave == QLatin1String("DATA"))
      return FormatDateTime(formato.isEmpty() ? QStringLiteral("dd/mm/yyyy") : formato,
                            TDateTime::fromQDateTime(agora_));
    if (chave == QLatin1String("HORA"))
      return FormatDateTime(formato.isEmpty() ? QStringLiteral("hh:nn:ss") : formato,
                            TDateTime::fromQDateTime(agora_));
    if (chave == QLatin1String("LINHA")) return QString::number(linha_);
    if (chave == QLatin1String("CONTA")) return QString::number(escopo(b).linhas);
    const QRegularExpressionMatch soma = reSoma().match(e);
    if (soma.hasMatch()) {
      const QString ref = soma.captured(1).trimmed();
      const double v = escopo(b).somas.value(ref.toUpper());
      QString mascara = formato;
      // Without a format, sums of currency and BCD fields get two decimals, others the general
      // number form.
      if (mascara.isEmpty()) {
        TField* f = campo(ref);
        mascara = f && moeda(f->DataType()) ? QStringLiteral("#,##0.00") : QString();
      }
      return mascara.isEmpty() ? FloatToStrGeral(v) : FormatFloat(mascara, v);
    }
    // The key is in upper case, so a variable stored under a lower-case name is not found.
    if (r_.Variaveis.contains(chave)) return r_.Variaveis.value(chave);
    if (TField* f = campo(e)) return formata(f, formato);
    throw EOvException(
        QStringLiteral("A expressão \"[%1]\" do relatório não é um campo nem uma variável.").arg(e));
  }

  // Copies the literal text between expressions and replaces each bracketed part. Inserted values
  // are not scanned again, so brackets inside a field's value stay as they are. One format serves
  // all expressions of the text.
  QString avalia(const QString& texto, const QString& formato, const TBandaRelatorio& b) const {
    QString r;
    qsizetype desde = 0;
    auto it = reExpressao().globalMatch(texto);
    while (it.hasNext()) {
      const QRegularExpressionMatch m = it.next();
      r += texto.mid(desde, m.capturedStart() - desde);
      r += expressao(m.captured(1), formato, b);
      desde = m.capturedEnd();
    }
    r += texto.mid(desde);
    return r;
  }

  QImage imagem(const TObjetoRelatorio& o, const TBandaRelatorio& b) const {
    QString ref = o.Conteudo.trimmed();
    if (ref.startsWith(QLatin1Char('[')) && ref.endsWith(QLatin1Char(']'))) ref = ref.mid(1, ref.size() - 2);
    // A field reference takes precedence over Arquivo; a null field gives an empty image and does
    // not fall back to the file.
    if (!ref.isEmpty()) {
      TField* f = campo(ref);
      if (!f)
        throw EOvException(QStringLiteral("O campo \"%1\" da imagem do relatório não existe.").arg(ref));
      return f->IsNull() ? QImage() : QImage::fromData(f->AsBytes());
    }
    if (o.Arquivo.isEmpty()) return {};
    const QString caminho = QDir::isAbsolutePath(o.Arquivo)
                                ? o.Arquivo
                                : QCoreApplication::applicationDirPath() + QLatin1Char('/') + o.Arquivo;
    return QImage(caminho);
  }

  const TRelatorio& r_;
  TRelatorioGerado gerado_;
  QStringList camposSomados_;
  bool usaTotalPaginas_ = false, final_ = true, naDados_ = false, cabecalhoExportado_ = false;
  bool escopoRodape_ = false;
  int totalPaginas_ = 0, linha_ = 0, grupoAtual_ = -1;
  // The master's row before the run, and the position and number of the last row printed.
  int posicaoOriginal_ = -1, ultimaPosicao_ = -1, ultimaLinha_ = 0;
  double y_ = 0, limite_ = 0;
  const TBandaRelatorio* rodape_ = nullptr;
  TDataSet* mestre_ = nullptr;
  TLigacaoRelatorio* ligacaoMestre_ = nullptr;
  Acumulado relatorio_, pagina_;
  // One entry per group header, outermost first, indexed by grupoAtual_.
  std::vector<Acumulado> grupos_;
  QDateTime agora_;
};

// Each call uses a fresh engine, so no layout state remains in the report between runs.
TRelatorioGerado TRelatorio::Preparar() const { return TMotorRelatorio(*this).Executar(); }
