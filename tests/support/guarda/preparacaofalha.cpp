// A suite whose preparation (SetUpTestSuite) fails has its tests marked skipped by the test
// framework, and the test runner counts a skipped test as passed: a broken fixture would look green.
// This listener ends the program with a failure as soon as a test of such a suite starts, before
// the "skipped" line is written, so the runner sees the failure message and a non-zero exit code.
// A skip in a preparation (GTEST_SKIP) is no failure and goes on.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>

namespace {

class TGuardaPreparacao : public ::testing::EmptyTestEventListener {
  void OnTestStart(const ::testing::TestInfo& teste) override {
    const ::testing::TestSuite* suite = ::testing::UnitTest::GetInstance()->current_test_suite();
    if (suite == nullptr || !suite->ad_hoc_test_result().Failed()) return;
    std::cout << "\n[  FALHOU  ] " << teste.test_suite_name() << "." << teste.name()
              << ": a preparação da suíte (SetUpTestSuite) falhou; mensagem acima" << std::endl;
    std::fflush(nullptr);
    std::_Exit(1);
  }
};

const bool instalada = [] {
  ::testing::UnitTest::GetInstance()->listeners().Append(new TGuardaPreparacao);
  return true;
}();

}  // namespace
