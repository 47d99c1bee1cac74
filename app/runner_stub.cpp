namespace dd {
int appVersion() { return 1; }
}  // namespace dd
