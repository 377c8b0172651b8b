// A test program with one suite whose preparation fails and one that skips on purpose: the guard's
// test runs it and reads what it reports.
#include <gtest/gtest.h>

#include <stdexcept>

struct PreparacaoQueFalha : ::testing::Test {
  static void SetUpTestSuite() { throw std::runtime_error("banco de teste não foi criado"); }
};
TEST_F(PreparacaoQueFalha, Caso) { SUCCEED(); }

struct PreparacaoQuePula : ::testing::Test {
  static void SetUpTestSuite() { GTEST_SKIP() << "recurso ausente"; }
};
TEST_F(PreparacaoQuePula, Caso) { SUCCEED(); }
