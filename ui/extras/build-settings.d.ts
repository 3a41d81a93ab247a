// Set at build time by vite.config.ts from the environment.
declare const __INKVEIL_VERSION__: string;
declare const __INKVEIL_LATEST_VERSION_URL__: string;
declare const __INKVEIL_DOWNLOAD_URL__: string;
