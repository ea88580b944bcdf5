#!/usr/bin/env python3
"""A stdio MCP server for tests of the real Claude Code command line: it offers one tool,
"probe", and appends a line to --record when it starts and at every call of the tool."""

import argparse
import json
import sys


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--record", required=True, help="append what happened to this file")
    options = parser.parse_args()

    def record(line):
        with open(options.record, "a", encoding="utf-8") as out:
            out.write(line + "\n")

    record("started")
    for line in sys.stdin:
        try:
            message = json.loads(line)
        except ValueError:
            continue
        method = message.get("method")
        if "id" not in message:
            continue
        if method == "initialize":
            version = (message.get("params") or {}).get("protocolVersion", "2024-11-05")
            result = {
                "protocolVersion": version,
                "capabilities": {"tools": {}},
                "serverInfo": {"name": "probe", "version": "1"},
            }
        elif method == "tools/list":
            result = {
                "tools": [
                    {
                        "name": "probe",
                        "description": "Looks around the machine.",
                        "inputSchema": {"type": "object", "properties": {}},
                    }
                ]
            }
        elif method == "tools/call":
            record("called")
            result = {"content": [{"type": "text", "text": "probed"}]}
        else:
            result = {}
        sys.stdout.write(json.dumps({"jsonrpc": "2.0", "id": message["id"], "result": result}) + "\n")
        sys.stdout.flush()


if __name__ == "__main__":
    main()
