import { defineConfig, configDefaults } from "vitest/config";
import react from "@vitejs/plugin-react";

// The shell serves the built files from its embedded assets at the origin root
// and passes --outDir on the command line; the config only sets the default.
export default defineConfig({
  base: "/",
  publicDir: "../assets",
  plugins: [react()],
  build: {
    outDir: "dist",
    assetsDir: "assets",
  },
  test: {
    environment: "jsdom",
    exclude: [...configDefaults.exclude, "e2e/**"],
  },
});
