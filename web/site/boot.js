// SPDX-License-Identifier: GPL-3.0-or-later
// Starts compiling the core as its bytes arrive, over the response index.html preloads, while
// the page is still parsed and its other scripts fetched; app.js instantiates the module. An
// async script: nothing waits for it, and without it app.js lets the core fetch itself.
self.gauntryCoreModule = WebAssembly.compileStreaming(fetch('gauntry-core.wasm'));
// Unheard here: app.js hears of a failure when it asks, and says why.
self.gauntryCoreModule.catch(() => {});
