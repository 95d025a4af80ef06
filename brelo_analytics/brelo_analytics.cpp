// Anchor for the brelo_analytics library until it has sources of its own.
namespace brelo::detail {
int brelo_analyticsAnchor() { return 0; }
}  // namespace brelo::detail
