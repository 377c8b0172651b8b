// Formatting tags and their translation.
#include "devices/ovtags.h"

#include "fiscal/util/ovtexto.h"

// Brackets are added only where they are missing, so "B", "<b" and " <B> " are all stored as
// "<b>". An empty name becomes "<>".
void TOvTag::SetNome(const QString& valor) {
  QString n = valor.trimmed().toLower();
  if (!n.startsWith(u'<')) n.prepend(u'<');
  if (!n.endsWith(u'>')) n.append(u'>');
  nome_ = n;
}

// The list keeps ownership. The pointer stays valid while more tags are added, because the vector
// moves only the unique_ptrs, and it dies with Clear.
TOvTag* TOvTags::New() {
  auto tag = std::make_unique<TOvTag>();
  TOvTag* p = tag.get();
  Add(std::move(tag));
  return p;
}

// Returns the index for operator[], which is one less than Sequencia: the first tag gets index 0
// and sequence 1.
int TOvTags::Add(std::unique_ptr<TOvTag> tag) {
  tags_.push_back(std::move(tag));
  tags_.back()->Sequencia = Count();
  return Count() - 1;
}

// The name must come with its brackets, since it is only lower-cased here. Of tags with equal
// names the first one added wins.
TOvTag* TOvTags::AcharTag(const QString& nome) const {
  const QString procurado = nome.toLower();
  for (const auto& t : tags_)
    if (t->Nome() == procurado) return t.get();
  return nullptr;
}

void TOvTagProcessor::AddTags(const QStringList& arrayTags, const QStringList& arrayHelpTags,
                              bool tagEhBloco) {
  for (int i = 0; i < arrayTags.size(); ++i) {
    TOvTag* t = Tags.New();
    t->SetNome(arrayTags[i]);
    // A help list shorter than the tag list leaves the remaining tags with an empty Ajuda.
    if (i < arrayHelpTags.size()) t->Ajuda = arrayHelpTags[i];
    t->EhBloco = tagEhBloco;
  }
}

void TOvTagProcessor::RetornarTags(QStringList& lista, bool incluiAjuda) {
  lista.clear();
  for (int i = 0; i < Tags.Count(); ++i) {
    const TOvTag* t = Tags[i];
    QString linha = t->Nome();
    if (incluiAjuda) {
      if (t->EhBloco) linha += QStringLiteral(" - Bloco");
      linha += QStringLiteral(" - ") + t->Ajuda;
    }
    lista << linha;
  }
}

QByteArray TOvTagProcessor::TraduzirTag(const QByteArray& aTag) {
  QByteArray r;
  // An empty result makes the caller delete the marker, which is what happens with IgnorarTags on
  // or without a handler.
  if (!aTag.isEmpty() && !IgnorarTags && OnTraduzirTag) OnTraduzirTag(aTag, r);
  return r;
}

QByteArray TOvTagProcessor::TraduzirTagBloco(const QByteArray& aTag, const QByteArray& conteudoBloco) {
  if (aTag.isEmpty() || IgnorarTags || aTag == "<ignorar_tags>") return conteudoBloco;
  // The content is decoded recursively first, so the handler receives inner tags already
  // translated.
  const QByteArray decodificado = DecodificarTagsFormatacao(conteudoBloco);
  if (!OnTraduzirTagBloco) return conteudoBloco;
  QByteArray r;
  OnTraduzirTagBloco(aTag, decodificado, r);
  return r;
}

QByteArray TOvTagProcessor::DecodificarTagsFormatacao(const QByteArray& aString) {
  QByteArray r = aString;
  if (!TraduzirTags) return r;
  int pos = 0;
  // Latin-1 maps one byte to one character, so positions found in the string are also valid in the
  // byte array.
  QString tag = ProximaMarcacao(QString::fromLatin1(r), 1, pos);
  while (!tag.isEmpty()) {
    const int p = pos - 1;  // 0-based start of the tag
    const int l = static_cast<int>(tag.size());
    const TOvTag* conhecida = Tags.AcharTag(tag);
    int seguinte = p + l;
    if (conhecida) {
      const QByteArray bTag = tag.toLatin1();
      qsizetype fimSpan = p + l;
      QByteArray traducao;
      if (conhecida->EhBloco) {
        const QByteArray fecha = "</" + bTag.mid(1);
        // In "<b>ab</b>c" p is 0 and l is 3, the closing marker is found at 5, the content is the
        // 2 bytes "ab" and fimSpan becomes 9.
        const qsizetype f = r.toLower().indexOf(fecha, p + l);
        if (f >= 0) {
          fimSpan = f + fecha.size();
          traducao = TraduzirTagBloco(bTag, r.mid(p + l, f - (p + l)));
        }
      } else {
        traducao = TraduzirTag(bTag);
      }
      const QByteArray trecho = r.mid(p, fimSpan - p);
      // The scan resumes after the inserted bytes, so a translation is not itself searched for
      // tags. Unchanged text is skipped whole, which keeps the loop moving forward.
      if (traducao != trecho) {
        r.replace(p, fimSpan - p, traducao);
        seguinte = p + static_cast<int>(traducao.size());
      } else {
        seguinte = static_cast<int>(fimSpan);
      }
    }
    tag = ProximaMarcacao(QString::fromLatin1(r), seguinte + 1, pos);
  }
  return r;
}
