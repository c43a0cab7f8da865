// Builds the precompiled GoogleTest header that every test file reuses (VEXO_TEST_PCH); an executable, so
// that the header is compiled with the tests' own code-generation flags.
int main() {
    return 0;
}
