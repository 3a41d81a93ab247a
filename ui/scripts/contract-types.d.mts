export const TABLE: string;
export const OUTPUT: string;
export function contractSource(): Promise<string>;
export function writtenAndGenerated(): Promise<[string, string]>;
