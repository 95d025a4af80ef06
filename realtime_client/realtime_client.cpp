// Anchor for the realtime_client library until it has sources of its own.
namespace brelo::detail {
int realtime_clientAnchor() { return 0; }
}  // namespace brelo::detail
