namespace dd {
const char* gameName() { return "Depot Drive"; }
}  // namespace dd
