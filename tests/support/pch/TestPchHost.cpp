// Builds a precompiled header that the test files reuse (VEXO_TEST_PCH): GoogleTest's, or GoogleTest's and
// Qt's for the tests that drive Qt; an executable, so that the header is compiled with the tests' own
// code-generation flags.
int main() {
    return 0;
}
