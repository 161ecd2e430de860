// Gravlok maps (.qvl) in Tiled: a map opens as the viewer reads it and is saved as the game
// reads it, byte for byte.
//
// A cell's tile stands for the byte the file holds there, as its "byte" property says: a tile of
// the palette (the 62 tiles, by tile index) for a tile code, a marked tile of a tileset of their
// own for the other bytes, so that they open and save back exactly but are never painted by
// accident. The tiles' properties also say which tile the viewer shows and its name. The byte
// tileset of maps kept as TMX before the palette (a tile for every byte) still saves. The blank
// map beside this file, which references the palette and the other bytes' tileset by their file
// names, is what every opened map starts from: its size is the map's, and its one layer is empty
// until a byte of the file reaches a cell. The new map is where "New Gravlok Map" starts.
//
// What a map's check finds goes to Tiled's Console (and Issues); Tiled 1.8 shows those only in
// its window, so the same lines also go to the standard error, where `tiled --export-map` users
// see them.

"use strict";

const extensionFolder = FileInfo.path(__filename);
const blankMapPath = FileInfo.joinPaths(extensionFolder, "blank-map.tmx");
const newMapPath = FileInfo.joinPaths(extensionFolder, "new-map.tmx");
const byteTilesetPath = FileInfo.joinPaths(extensionFolder, "gravlok.tsx");

// The bytes of the map format: CR ends a line (an LF right after it belongs to the line end),
// and 0x1A or the end of the data ends the map.
const CarriageReturn = 0x0d;
const LineFeed = 0x0a;
const EndOfFile = 0x1a;

// Enough to fix a map by; a file that is no map at all would give thousands.
const ListedFindings = 50;
// A longer line is only scanned for its end; its length is then unknown.
const CountedLineLength = 1 << 20;
// A map is 2,970 bytes. A far longer file is no map, and reading it here costs about a fifth
// of a second a megabyte, during which Tiled does not answer.
const LargestFile = 1024 * 1024;
const ChunkSize = 64 * 1024;

// The map format's view of a file: read a chunk at a time, 0x1A or the data's end ending it.
class MapByteReader {
    constructor(file) {
        this.file = file;
        this.chunk = new Uint8Array(0);
        this.position = 0;
        this.ended = false;
    }

    // Makes at least one byte available unless the data has ended; false at the end.
    fill() {
        if (this.position < this.chunk.length) {
            return true;
        }
        if (this.ended) {
            return false;
        }
        this.chunk = new Uint8Array(this.file.read(ChunkSize));
        this.position = 0;
        this.ended = this.chunk.length === 0;
        return !this.ended;
    }

    // The next byte, moving past it; 0x1A (without moving) at 0x1A or the end of the data.
    readByte() {
        if (!this.fill() || this.chunk[this.position] === EndOfFile) {
            return EndOfFile;
        }
        return this.chunk[this.position++];
    }

    atFileEnd() {
        return !this.fill() || this.chunk[this.position] === EndOfFile;
    }

    // True when the next byte is 0x1A and more data follows it. Moves past the 0x1A.
    dataFollowsEndMark() {
        if (!this.fill() || this.chunk[this.position] !== EndOfFile) {
            return false;
        }
        ++this.position;
        return this.fill();
    }

    // Reads up to and including the next CR (and an LF right after it), or to the file's end.
    skipLine() {
        let byte;
        do {
            byte = this.readByte();
        } while (byte !== CarriageReturn && byte !== EndOfFile);
        if (byte === CarriageReturn && this.fill() && this.chunk[this.position] === LineFeed) {
            ++this.position;
        }
    }

    // The bytes up to the next CR or 0x1A, at most `limit` of them and as many as the chunk
    // holds, moving past them; empty only at a line end (or for a `limit` of 0).
    readUntilLineEnd(limit) {
        if (!this.fill()) {
            return this.chunk.subarray(0, 0);
        }
        return this.takeUntilLineEnd(limit);
    }

    // Moves to the next CR or 0x1A, or to the end of the data: a long line's tail.
    skipToLineEnd() {
        for (;;) {
            this.takeUntilLineEnd(this.chunk.length);
            if (this.position < this.chunk.length || !this.fill()) {
                return;
            }
        }
    }

    takeUntilLineEnd(limit) {
        const end = Math.min(this.chunk.length, this.position + limit);
        const rest = this.chunk.subarray(this.position, end);
        const carriageReturn = rest.indexOf(CarriageReturn);
        const beforeCarriageReturn = carriageReturn < 0 ? rest : rest.subarray(0, carriageReturn);
        const endOfFile = beforeCarriageReturn.indexOf(EndOfFile);
        const length = endOfFile >= 0 ? endOfFile : beforeCarriageReturn.length;
        this.position += length;
        return rest.subarray(0, length);
    }
}

// Hands each byte the viewer's reader stores to `store`, with the index of its cell (row by row)
// in a map of `width` x `height` cells. A line longer than the map is wide runs on into the
// following rows' cells; a byte past the last cell has nowhere to go, and reading stops as soon
// as no later byte could land in the map.
function readCells(reader, width, height, store) {
    const cellCount = width * height;
    const readRow = (row) => {
        let index = row * width;
        // The first byte of a row is read before the line-end test, so an empty line stores its
        // CR and LF as cells and the next line continues in the same row.
        store(index++, reader.readByte());
        while (index < cellCount) {
            const run = reader.readUntilLineEnd(cellCount - index);
            if (run.length === 0) {
                return row < height - 1;
            }
            run.forEach((byte, offset) => store(index + offset, byte));
            index += run.length;
        }
        // Rows past the last have no cells; an earlier row's CR still starts a row inside.
        if (row === height - 1) {
            return false;
        }
        reader.skipToLineEnd();
        return true;
    };
    for (let row = 0; readRow(row); ++row) {
        reader.skipLine();
        if (reader.atFileEnd()) {
            return;
        }
    }
}

// What a designer would want to fix, at the line (row) and byte (column) of the file where it
// starts, in the order of their places in the file, as `qvl2png --check` reports it.
class Findings {
    constructor(limit) {
        this.limit = limit;
        this.list = [];
    }

    full() {
        return this.list.length >= this.limit;
    }

    add(row, column, message) {
        if (!this.full()) {
            this.list.push({row: row, column: column, message: message, found: this.list.length});
        }
    }

    // Within a line the length is known last; it still comes before what lies beyond it.
    inFileOrder() {
        return this.list.slice().sort(
            (a, b) => a.row - b.row || a.column - b.column || a.found - b.found);
    }
}

// Checks one line up to its CR, 0x1A or the data's end, and its length; returns the length.
function checkLine(reader, row, width, bytes, findings) {
    const checkRun = (run, column) => {
        // Past the map's width only an LF is a finding, so the rest is searched, not walked.
        const walked = Math.max(0, Math.min(run.length, width - column));
        for (let offset = 0; offset < walked && !findings.full(); ++offset) {
            const byte = run[offset];
            if (byte === LineFeed) {
                findings.add(row, column + offset,
                             "An LF without a CR before it does not end the line.");
            } else if (!bytes[byte].tileCode) {
                findings.add(row, column + offset,
                             `${bytes[byte].text} is not a tile code: shown as tile ` +
                                 `${bytes[byte].shownAs}.`);
            }
        }
        for (let offset = run.indexOf(LineFeed, walked); offset >= 0 && !findings.full();
             offset = run.indexOf(LineFeed, offset + 1)) {
            findings.add(row, column + offset,
                         "An LF without a CR before it does not end the line.");
        }
    };
    let length = 0;
    for (let run = reader.readUntilLineEnd(CountedLineLength); run.length > 0;
         run = reader.readUntilLineEnd(CountedLineLength - length)) {
        checkRun(run, length);
        length += run.length;
    }
    const uncounted = length === CountedLineLength;
    if (uncounted) {
        reader.skipToLineEnd();
    }
    if (length !== width) {
        findings.add(row, Math.min(length, width),
                     `The line is ${uncounted ? "more than " : ""}${length} bytes long, ` +
                         `${width} expected.`);
    }
    return length;
}

// The findings of a map of `width` x `height` cells, the first `limit` of them: lines of another
// length, another number of lines, bytes in the map that are no tile code, an LF that does not
// end a line, and data after the 0x1A that ends the map. Stops at the line after the last.
function checkMap(reader, width, height, bytes, limit) {
    const findings = new Findings(limit);
    let lines = 0;
    // Where the data ends: after the last line, or after its CR.
    let endRow = 0;
    let endColumn = 0;
    while (!reader.atFileEnd() && !findings.full()) {
        if (lines === height) {
            findings.add(lines, 0, `The map has more than ${height} lines.`);
            return findings.inFileOrder();
        }
        endColumn = checkLine(reader, lines, width, bytes, findings);
        endRow = lines++;
        if (!reader.atFileEnd()) {
            reader.skipLine();
            endRow = lines;
            endColumn = 0;
        }
    }
    if (lines < height) {
        findings.add(lines, 0,
                     `The map has ${lines} ${lines === 1 ? "line" : "lines"}, ` +
                         `${height} expected.`);
    }
    if (!findings.full() && reader.dataFollowsEndMark()) {
        findings.add(endRow, endColumn,
                     "The bytes after this 0x1A, which ends the map, are never read.");
    }
    return findings.inFileOrder();
}

// The byte a tile stands for, from its "byte" property ("0x42 'B'"); null for a tile of a
// tileset that is none of ours.
function byteOf(tile) {
    const text = tile.property("byte");
    return typeof text === "string" ? parseInt(text.slice(2, 4), 16) : null;
}

// What the tilesets say of each byte value: its tile, whether the byte is a tile code, the tile
// the viewer shows for it, and the byte as a designer reads it.
function byteFacts(tilesets) {
    const facts = [];
    tilesets.forEach((tileset) => {
        for (let id = 0; id < tileset.tileCount; ++id) {
            const tile = tileset.tile(id);
            facts[byteOf(tile)] = {
                tile: tile,
                tileCode: tile.property("tile code") === true,
                shownAs: tile.property("tile index"),
                text: tile.property("byte"),
            };
        }
    });
    return facts;
}

// The map every opened map starts from, with its tilesets; a fresh one each time, as the map
// becomes the opened document's own.
function blankMap() {
    const map = tiled.mapFormat("tmx").read(blankMapPath);
    const tilesets = map.tilesets;
    return {map: map, layer: map.layerAt(0), tilesets: tilesets, bytes: byteFacts(tilesets)};
}

// The name and size of the tileset of maps kept as TMX before the palette, from its file.
// Read as text: a tileset Tiled loads here is the one such a map's tiles share, and would go with
// this script's last use of it.
function byteTilesetNameAndSize() {
    const file = new TextFile(byteTilesetPath, TextFile.ReadOnly);
    try {
        const start = file.readAll();
        return {
            name: /<tileset [^>]*name="([^"]*)"/.exec(start)[1],
            tileCount: Number(/<tileset [^>]*tilecount="(\d+)"/.exec(start)[1]),
        };
    } finally {
        file.close();
    }
}

function nameAndSize(tileset) {
    return {name: tileset.name, tileCount: tileset.tileCount};
}

// The names and sizes of the tilesets whose tiles a map file's cells may hold.
function ourTilesets(blank) {
    return blank.tilesets.map(nameAndSize).concat([byteTilesetNameAndSize()]);
}

function report(line) {
    tiled.warn(line);
    console.warn(line);
}

function reportFindings(fileName, findings) {
    findings.slice(0, ListedFindings).forEach((finding) => {
        report(`${fileName}: row ${finding.row}, column ${finding.column}: ${finding.message}`);
    });
    if (findings.length > ListedFindings) {
        report(`${fileName}: The check stopped after ${ListedFindings} findings.`);
    }
}

// Opening a FIFO would wait for a writer and hold Tiled up, so only a regular file (or a link to
// one) is opened. Tiled 1.8 tells what kind a file is only through a directory listing.
function isRegularFile(path) {
    const target = FileInfo.canonicalPath(path);
    if (target === "") {
        return true;  // missing: opening it says so
    }
    const files = File.directoryEntries(FileInfo.path(target),
                                        File.Files | File.Hidden | File.NoSymLinks);
    return files.indexOf(FileInfo.fileName(target)) >= 0;
}

function openMapFile(fileName) {
    if (!isRegularFile(fileName)) {
        throw new Error(`${fileName} is not a regular file, so it is not read as a map.`);
    }
    const file = new BinaryFile(fileName, BinaryFile.ReadOnly);
    const size = file.size;
    if (size > LargestFile) {
        file.close();
        throw new Error(`${fileName} is ${size} bytes long, too long for a map (a map ` +
                        `is a few thousand bytes), so it is not read.`);
    }
    return file;
}

function readMap(fileName) {
    const file = openMapFile(fileName);
    try {
        const blank = blankMap();
        const width = blank.map.width;
        const bytes = blank.bytes;
        const edit = blank.layer.edit();
        readCells(new MapByteReader(file), width, blank.map.height, (index, byte) => {
            edit.setTile(index % width, Math.floor(index / width), bytes[byte].tile);
        });
        edit.apply();
        file.seek(0);
        const findings = checkMap(new MapByteReader(file), width, blank.map.height, bytes,
                                  ListedFindings + 1);
        reportFindings(fileName, findings);
        return blank.map;
    } finally {
        file.close();
    }
}

// Why the map cannot be written as a map file, or "" when it can: the format holds one grid of
// the blank map's size, every cell a tile of our tilesets, as it is drawn, whose byte can stand
// in a line.
function refusalOf(map, blank, mapTilesets) {
    const size = `${blank.map.width} x ${blank.map.height}`;
    if (map.infinite) {
        return `A Gravlok map is ${size} cells; this map is infinite.`;
    }
    if (map.width !== blank.map.width || map.height !== blank.map.height) {
        return `A Gravlok map is ${size} cells; this map is ${map.width} x ${map.height}.`;
    }
    const layer = map.layerCount === 1 ? map.layerAt(0) : null;
    if (layer === null || !layer.isTileLayer) {
        return `A Gravlok map holds one tile layer; this map has ${map.layerCount} ` +
               `${map.layerCount === 1 ? "layer, which is not a tile layer" : "layers"}.`;
    }
    if (layer.width !== map.width || layer.height !== map.height) {
        return `A Gravlok map is ${size} cells; its layer is ${layer.width} x ${layer.height}.`;
    }
    const ours = ourTilesets(blank);
    const accepted = mapTilesets.map(nameAndSize).filter(
        (tileset) => ours.some((our) => our.name === tileset.name &&
                                        our.tileCount === tileset.tileCount));
    for (let row = 0; row < map.height; ++row) {
        for (let column = 0; column < map.width; ++column) {
            const refusal = cellRefusal(layer, row, column, accepted, ours[0].name);
            if (refusal !== "") {
                return `row ${row}, column ${column}: ${refusal}`;
            }
        }
    }
    return "";
}

function cellRefusal(layer, row, column, accepted, paletteName) {
    const cell = layer.cellAt(column, row);
    if (cell.empty) {
        return "The cell is empty; a Gravlok map has a tile in every cell.";
    }
    const tile = layer.tileAt(column, row);
    const tileset = tile.tileset;
    if (!accepted.some((our) => our.name === tileset.name && our.tileCount === tileset.tileCount)) {
        return `The cell holds a tile of "${tileset.name}"; a Gravlok map holds the tiles of ` +
               `"${paletteName}" only.`;
    }
    if (cell.flippedHorizontally || cell.flippedVertically || cell.flippedAntiDiagonally ||
        cell.rotatedHexagonal120) {
        return "The cell holds a flipped or turned tile; a Gravlok map holds its tiles as " +
               "they are drawn.";
    }
    const byte = byteOf(tile);
    if (byte === CarriageReturn) {
        return `The cell holds ${tile.property("byte")}, which ends a line; a line of a ` +
               "Gravlok map cannot hold it.";
    }
    if (byte === EndOfFile) {
        return `The cell holds ${tile.property("byte")}, which ends the map; a line of a ` +
               "Gravlok map cannot hold it.";
    }
    return "";
}

// The map's lines, each of the cells' bytes ended by CR LF.
function mapBytes(map) {
    const layer = map.layerAt(0);
    const bytes = new Uint8Array(map.height * (map.width + 2));
    let index = 0;
    for (let row = 0; row < map.height; ++row) {
        for (let column = 0; column < map.width; ++column) {
            bytes[index++] = byteOf(layer.tileAt(column, row));
        }
        bytes[index++] = CarriageReturn;
        bytes[index++] = LineFeed;
    }
    return bytes;
}

// Runs a program to its end; throws with what it wrote to its standard error when it fails.
function run(program, args) {
    const process = new Process();
    try {
        if (process.exec(program, args, false) !== 0) {
            const reason = process.readStdErr().trim();
            throw new Error(reason !== "" ? reason : `${program} failed.`);
        }
    } finally {
        process.close();
    }
}

// A name beside the file that no other file has: hidden, and not ending in ".qvl", so that a
// list of maps never shows it.
function besideName(target) {
    for (;;) {
        const suffix = Math.floor(Math.random() * 0x100000000).toString(16);
        const name = FileInfo.joinPaths(FileInfo.path(target),
                                        `.${FileInfo.fileName(target)}.${suffix}.saving`);
        if (!File.exists(name)) {
            return name;
        }
    }
}

function sameBytes(a, b) {
    return a.length === b.length && a.every((byte, index) => byte === b[index]);
}

// Writes the bytes into a new file and makes sure they are on the disk as written; throws
// with the reason otherwise. ReadWrite opens a plain file, whatever Tiled's own "safe saving"
// setting says, and seeking flushes what was written, so a write the disk refuses throws here.
function writeChecked(path, bytes) {
    const file = new BinaryFile(path, BinaryFile.ReadWrite);
    try {
        file.write(bytes.buffer);
        file.seek(0);
        if (!sameBytes(new Uint8Array(file.readAll()), bytes)) {
            throw new Error(`${path} does not read back as it was written.`);
        }
    } finally {
        file.close();
    }
    run("sync", ["--data", "--", path]);
}

// Tiled 1.8 tells whether a file may be written only through a directory listing.
function isWritableFile(path) {
    const files = File.directoryEntries(FileInfo.path(path), File.Files | File.Writable |
                                                                 File.Hidden | File.NoSymLinks);
    return files.indexOf(FileInfo.fileName(path)) >= 0;
}

// Removes what a failed save left beside the file; says so where even that fails.
function removalFailure(beside) {
    try {
        if (beside !== "" && File.exists(beside)) {
            File.remove(beside);
        }
        return "";
    } catch (error) {
        return ` (${error.message})`;
    }
}

// Puts the bytes in the file's place whole, or leaves the file as it was and says why. Tiled
// 1.8 has no rename over a file (File.move removes the target first), and its BinaryFile
// commits a file whose data never reached the disk (the flush's failure goes unseen), so the
// bytes go into a file of ours beside the target, are checked there, and `mv` renames that file
// over the target in one step. A link is kept and the file it names replaced.
function replaceWhole(fileName, bytes) {
    const canonical = FileInfo.canonicalPath(fileName);
    const target = canonical !== "" ? canonical : fileName;
    let beside = "";
    try {
        beside = besideName(target);
        writeChecked(beside, bytes);
        // A rename would replace a file its owner made read-only, which writing into it would
        // not. (Asked after the write beside, which says why where the whole disk is read-only.)
        if (canonical !== "" && !isWritableFile(canonical)) {
            throw new Error(`${target} is read-only.`);
        }
        if (canonical !== "") {
            run("chmod", [`--reference=${target}`, "--", beside]);
        }
        run("mv", ["-f", "-T", "--", beside, target]);
        return "";
    } catch (error) {
        return `The map was not saved, and the file is as it was: ${error.message}` +
               removalFailure(beside);
    }
}

// Bytes in memory, read as a BinaryFile is.
class MemoryFile {
    constructor(bytes) {
        this.bytes = bytes;
        this.position = 0;
    }

    read(size) {
        const chunk = this.bytes.slice(this.position, this.position + size);
        this.position += chunk.length;
        return chunk.buffer;
    }
}

// A refused map, or one whose bytes do not reach the disk whole, leaves the file as it was. A
// map saved with bytes that are no tile code gets the same findings as on opening.
function writeMap(map, fileName) {
    const blank = blankMap();
    // Held while the cells are looked at: Tiled 1.8 lets a tileset's script object go when
    // nothing holds it, and the tiles of its cells then answer with no tileset.
    const mapTilesets = map.tilesets;
    const refusal = refusalOf(map, blank, mapTilesets);
    const bytes = refusal === "" ? mapBytes(map) : null;
    const failure = refusal !== "" ? refusal : replaceWhole(fileName, bytes);
    if (failure !== "") {
        console.warn(`${fileName}: ${failure}`);
        return failure;
    }
    reportFindings(fileName, checkMap(new MapByteReader(new MemoryFile(bytes)), map.width,
                                      map.height, blank.bytes, ListedFindings + 1));
    return "";
}

tiled.registerMapFormat("qvl", {
    name: "Gravlok map",
    extension: "qvl",
    read: readMap,
    write: writeMap,
});

// "New Gravlok Map" in the File menu: the new map opens as a document of its own, saved nowhere
// yet, so the first save asks where.
const newMapAction = tiled.registerAction("GravlokNewMap", () => {
    tiled.activeAsset = tiled.mapFormat("tmx").read(newMapPath);
});
newMapAction.text = "New &Gravlok Map";
// Tiled's command line has no menus.
if (tiled.menus.indexOf("File") >= 0) {
    tiled.extendMenu("File", [{action: "GravlokNewMap", before: "Open"}]);
}
