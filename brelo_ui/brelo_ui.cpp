// Anchor for the UI kit library until it has sources of its own.
namespace brelo::detail {
int breloUiAnchor() { return 0; }
}  // namespace brelo::detail
