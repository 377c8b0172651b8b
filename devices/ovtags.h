#pragma once
// Formatting tags of the receipt-printer texts: markers "<name>" (and blocks "<name>...</name>")
// translated into printer bytes by the caller's events.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

class TOvTag {
 public:
  // Stored trimmed and lower-cased, with "<" and ">" around it.
  QString Nome() const { return nome_; }
  void SetNome(const QString& valor);
  QString Ajuda;
  bool EhBloco = false;
  int Sequencia = 0;
  int Tamanho() const { return static_cast<int>(nome_.size()); }

 private:
  QString nome_;
};

// Owns its tags.
class TOvTags {
 public:
  TOvTag* New();
  // Takes the tag and gives it its sequence (the count right after it was added).
  int Add(std::unique_ptr<TOvTag> tag);
  TOvTag* AcharTag(const QString& nome) const;
  int Count() const { return static_cast<int>(tags_.size()); }
  TOvTag* operator[](int i) const { return tags_[static_cast<size_t>(i)].get(); }
  void Clear() { tags_.clear(); }

 private:
  std::vector<std::unique_ptr<TOvTag>> tags_;
};

using TOvTraduzirTag = std::function<void(const QByteArray& aTag, QByteArray& tagTraduzida)>;
using TOvTraduzirTagBloco =
    std::function<void(const QByteArray& aTag, const QByteArray& conteudoBloco, QByteArray& blocoTraduzido)>;

class TOvTagProcessor {
 public:
  TOvTags Tags;
  bool IgnorarTags = false;
  bool TraduzirTags = true;
  TOvTraduzirTag OnTraduzirTag;
  TOvTraduzirTagBloco OnTraduzirTagBloco;

  void AddTags(const QStringList& arrayTags, const QStringList& arrayHelpTags, bool tagEhBloco);
  void RetornarTags(QStringList& lista, bool incluiAjuda);
  QByteArray DecodificarTagsFormatacao(const QByteArray& aString);
  QByteArray TraduzirTag(const QByteArray& aTag);
  QByteArray TraduzirTagBloco(const QByteArray& aTag, const QByteArray& conteudoBloco);
};
