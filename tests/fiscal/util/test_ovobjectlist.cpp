// The sorted object list: ownership, the sorted flag and the binary search.
#include <gtest/gtest.h>

#include "base/excecoes.h"
#include "fiscal/util/ovobjectlist.h"
#include "qt_gtest_print.h"

namespace {

struct Item {
  int chave;
  // Counter that belongs to the test and must outlive the item; null means that the destruction is
  // not counted.
  int* liberados;
  Item(int c, int* l = nullptr) : chave(c), liberados(l) {}
  ~Item() {
    if (liberados) ++*liberados;
  }
};

// Gives the order to both Sort and FindObject, which must use the same one for a binary search to
// work. Comparing instead of subtracting cannot overflow.
int compararChave(const Item* a, const Item* b) {
  return a->chave < b->chave ? -1 : (a->chave > b->chave ? 1 : 0);
}

}  // namespace

TEST(OvObjectList, SearchNeedsASortedList) {
  TOvObjectList<Item> lista;
  for (int c : {50, 10, 40, 20, 30}) lista.Add(new Item(c));
  // The search key is an ordinary item outside the list; only its chave matters to the comparison.
  Item procurado(30);
  try {
    lista.FindObject(&procurado, compararChave);
    FAIL();
  } catch (const EOvException& e) {
    EXPECT_EQ(e.Message(),
              QString::fromUtf8("Lista de Objetos não foi ordanada por chamada ao método \"Sort\""));
  }

  lista.Sort(compararChave);
  EXPECT_TRUE(lista.Sorted());
  for (int i = 0; i < lista.Count(); ++i) EXPECT_EQ(lista[i]->chave, (i + 1) * 10);

  // With nearest, a missing key gives the position where it would be inserted: 35 goes to 3,
  // before 40, and 99 goes to 5, which equals Count and is not a valid index. Without it the
  // answer is -1.
  struct Caso {
    int chave;
    bool nearest;
    int indice;
  } casos[] = {{10, false, 0}, {30, false, 2}, {50, false, 4}, {35, false, -1},
               {35, true, 3},  {5, true, 0},   {99, true, 5},  {99, false, -1}};
  for (const Caso& c : casos) {
    Item item(c.chave);
    EXPECT_EQ(lista.FindObject(&item, compararChave, c.nearest), c.indice) << c.chave;
  }

  // Adding or inserting makes the list unsorted again.
  lista.Add(new Item(60));
  EXPECT_FALSE(lista.Sorted());
  EXPECT_THROW(lista.FindObject(&procurado, compararChave), EOvException);
  lista.Sort(compararChave);
  // The key 1 at the front keeps the order intact, yet the flag still falls: it follows the calls,
  // not the contents.
  lista.Insert(0, new Item(1));
  EXPECT_THROW(lista.FindObject(&procurado, compararChave), EOvException);
}

TEST(OvObjectList, EmptySortedListAndOwnership) {
  int liberados = 0;
  {
    TOvObjectList<Item> lista(true);
    // An empty list must also be sorted before a search is accepted.
    lista.Sort(compararChave);
    Item item(1);
    EXPECT_EQ(lista.FindObject(&item, compararChave), -1);
    EXPECT_EQ(lista.FindObject(&item, compararChave, true), 0);
    EXPECT_EQ(lista.Add(new Item(1, &liberados)), 0);
    EXPECT_EQ(lista.Add(new Item(2, &liberados)), 1);
    EXPECT_EQ(lista.Add(new Item(3, &liberados)), 2);
    lista.Delete(0);
    EXPECT_EQ(liberados, 1);
    // After the deletion the item with key 2 is at index 0. Extract hands it over without freeing
    // it, so the test has to delete it.
    Item* extraido = lista.Extract(0);
    EXPECT_EQ(extraido->chave, 2);
    delete extraido;
    EXPECT_EQ(liberados, 2);
  }
  EXPECT_EQ(liberados, 3);  // the owning list freed what it still held

  liberados = 0;
  // Lives on the stack, so a list that tried to free it would be an error.
  Item solto(7, &liberados);
  {
    TOvObjectList<Item> lista(false);
    lista.Add(&solto);
    EXPECT_EQ(lista.IndexOf(&solto), 0);
    lista.Clear();
  }
  EXPECT_EQ(liberados, 0);
  // Detaches the counter before solto itself is destroyed at the end of the test.
  solto.liberados = nullptr;
}
