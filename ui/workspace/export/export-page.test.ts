import { beforeEach, describe, expect, it, vi } from "vitest";
import { fakeCanvas } from "../store/test-support";

const invoke = vi.hoisted(() => vi.fn(async () => null as unknown));
vi.mock("../../bridge/invoke", () => ({ invoke }));

const { blobToBase64, copyPageAsImage, EMPTY_PAGE, savePageAs } =
  await import("./export-page");

beforeEach(() => invoke.mockClear());

describe("page export", () => {
  it("encodes any size of image as standard base64", async () => {
    const bytes = new Uint8Array(70_000).map((_, i) => (i * 7) % 256);
    const encoded = await blobToBase64(new Blob([bytes]));
    const decoded = Uint8Array.from(atob(encoded), (c) => c.charCodeAt(0));
    expect(decoded).toEqual(bytes);
  });

  it("copies the rendered PNG with the chosen background", async () => {
    const canvas = fakeCanvas([{ id: "s", type: "freedraw" }]);
    await copyPageAsImage(canvas, "transparent");
    expect(canvas.exportImage).toHaveBeenCalledWith("png", "transparent");
    expect(invoke).toHaveBeenCalledWith("copy_image_to_clipboard", {
      png: btoa("\x89P"),
    });
  });

  it("saves SVG text and PNG base64 under the page's title", async () => {
    const canvas = fakeCanvas([{ id: "s", type: "freedraw" }]);
    invoke.mockResolvedValueOnce("/tmp/Review.svg");
    expect(await savePageAs(canvas, "svg", "Review", "white")).toBe(
      "/tmp/Review.svg",
    );
    expect(invoke).toHaveBeenLastCalledWith("save_export", {
      format: "svg",
      name: "Review",
      data: "<svg/>",
    });
    await savePageAs(canvas, "png", "Review", "white");
    expect(invoke).toHaveBeenLastCalledWith("save_export", {
      format: "png",
      name: "Review",
      data: btoa("\x89P"),
    });
  });

  it("refuses an empty page before anything is rendered or sent", async () => {
    const canvas = fakeCanvas([]);
    await expect(copyPageAsImage(canvas, "white")).rejects.toThrow(EMPTY_PAGE);
    await expect(savePageAs(canvas, "png", "p", "white")).rejects.toThrow(
      EMPTY_PAGE,
    );
    expect(canvas.exportImage).not.toHaveBeenCalled();
    expect(invoke).not.toHaveBeenCalled();
  });
});
