// Anchor for the brelo_core library until it has sources of its own.
namespace brelo::detail {
int brelo_coreAnchor() { return 0; }
}  // namespace brelo::detail
