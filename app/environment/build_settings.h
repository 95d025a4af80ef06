#pragma once

// Settings of the build. Each can be given when configuring (-DBRELO_...=...) and falls back
// to the default below; keys and addresses that carry a credential have no default, which
// turns the service off.

#ifndef BRELO_PRODUCTION_DOMAIN
#define BRELO_PRODUCTION_DOMAIN "brelo.example"
#endif
#ifndef BRELO_CDN_HOST
#define BRELO_CDN_HOST "cdn.brelo.example"
#endif
#ifndef BRELO_SENTRY_DSN
#define BRELO_SENTRY_DSN ""
#endif
#ifndef BRELO_POSTHOG_HOST
#define BRELO_POSTHOG_HOST ""
#endif
#ifndef BRELO_POSTHOG_KEY_STAGING
#define BRELO_POSTHOG_KEY_STAGING ""
#endif
#ifndef BRELO_POSTHOG_KEY_PRODUCTION
#define BRELO_POSTHOG_KEY_PRODUCTION ""
#endif
