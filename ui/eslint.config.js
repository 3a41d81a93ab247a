// Lint: the hooks rules for every component and hook, and the import
// boundaries that keep the small windows free of the canvas kit.
import js from "@eslint/js";
import tseslint from "typescript-eslint";
import reactHooks from "eslint-plugin-react-hooks";
import globals from "globals";

const canvasKit = {
  group: ["@excalidraw/*"],
  message: "The canvas kit belongs to the main window only.",
};
const storageMessage = "Use storage/page-storage.ts.";
const feature = (name) => ({
  group: [`**/${name}/**`, `**/${name}`],
  message: `This folder must not depend on ${name}/.`,
});

export default tseslint.config(
  { ignores: ["dist/**", "node_modules/**", "e2e/**", "*.config.*"] },
  {
    files: ["**/*.{ts,tsx}"],
    extends: [js.configs.recommended, ...tseslint.configs.recommended],
    languageOptions: { globals: globals.browser },
    plugins: { "react-hooks": reactHooks },
    rules: {
      "react-hooks/rules-of-hooks": "error",
      "react-hooks/exhaustive-deps": "error",
      // A leading underscore names a value taken only to leave it out.
      "@typescript-eslint/no-unused-vars": [
        "error",
        {
          argsIgnorePattern: "^_",
          varsIgnorePattern: "^_",
          destructuredArrayIgnorePattern: "^_",
        },
      ],
    },
  },
  {
    // Every stored key goes through storage/, so each is named once.
    files: ["**/*.{ts,tsx}"],
    ignores: ["storage/**", "**/*.test.{ts,tsx}", "**/test-support.ts"],
    rules: {
      "no-restricted-globals": [
        "error",
        { name: "localStorage", message: storageMessage },
      ],
      "no-restricted-properties": [
        "error",
        { object: "window", property: "localStorage", message: storageMessage },
      ],
    },
  },
  {
    // The ring, disc and toast windows load only their own code.
    files: ["highlights/**", "toast/**"],
    rules: {
      "no-restricted-imports": [
        "error",
        {
          patterns: [canvasKit, feature("workspace"), feature("extras")],
        },
      ],
    },
  },
  {
    // The panels are composed by the workspace; they never reach back into it.
    files: ["extras/**"],
    rules: {
      "no-restricted-imports": [
        "error",
        { patterns: [canvasKit, feature("workspace")] },
      ],
    },
  },
  {
    // The bridge is the bottom layer: features use it, never the reverse.
    files: ["bridge/**"],
    rules: {
      "no-restricted-imports": [
        "error",
        {
          patterns: [
            canvasKit,
            feature("workspace"),
            feature("extras"),
            feature("highlights"),
            feature("toast"),
            feature("entry"),
          ],
        },
      ],
    },
  },
);
