namespace dd::test {
int supportVersion() { return 1; }
}  // namespace dd::test
