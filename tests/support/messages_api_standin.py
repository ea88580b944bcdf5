#!/usr/bin/env python3
"""A loopback stand-in of the Messages API that plays the model for tests of the real
Claude Code command line.

It binds 127.0.0.1 on a free port and prints "PORT <n>" on its first output line. A request
that offers the Bash tool and carries no tool result is answered with one Bash tool call
(--bash-command); the request that carries its result, and any request without tools, is
answered with text (--text). With --tool-steps (a JSON list of {"name", "input"}), a request
that offers tools is answered with the step whose index is the number of tool results it
carries, as long as it offers that step's tool; once every step has its result, with text. Every request body is appended to --log as one JSON line when
given. It stops on SIGTERM or when its standard input closes (--stop-on-eof), so a test
that dies cannot leave it behind.
"""

import argparse
import itertools
import json
import signal
import sys
import threading
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

_ids = itertools.count()
_log_lock = threading.Lock()


def _usage(output_tokens):
    return {
        "input_tokens": 12,
        "output_tokens": output_tokens,
        "cache_creation_input_tokens": 0,
        "cache_read_input_tokens": 0,
    }


def _has_tool(request, name):
    return any(tool.get("name") == name for tool in request.get("tools") or [])


def _last_holds_tool_result(request):
    messages = request.get("messages") or []
    if not messages:
        return False
    content = messages[-1].get("content")
    return isinstance(content, list) and any(
        isinstance(block, dict) and block.get("type") == "tool_result" for block in content
    )


def _tool_results(request):
    count = 0
    for message in request.get("messages") or []:
        content = message.get("content")
        if isinstance(content, list):
            count += sum(
                1 for block in content if isinstance(block, dict) and block.get("type") == "tool_result"
            )
    return count


def _answer(request, options):
    """The content blocks and stop reason for one request."""
    if options.tool_steps is not None:
        done = _tool_results(request)
        if done < len(options.tool_steps) and _has_tool(request, options.tool_steps[done]["name"]):
            step = options.tool_steps[done]
            block = {
                "type": "tool_use",
                "id": "toolu_standin_%04d" % next(_ids),
                "name": step["name"],
                "input": step["input"],
            }
            return [block], "tool_use"
        return [{"type": "text", "text": options.text}], "end_turn"
    if _has_tool(request, "Bash") and not _last_holds_tool_result(request):
        tool_id = "toolu_standin_%04d" % next(_ids)
        block = {
            "type": "tool_use",
            "id": tool_id,
            "name": "Bash",
            "input": {"command": options.bash_command, "description": "Run the command"},
        }
        return [block], "tool_use"
    return [{"type": "text", "text": options.text}], "end_turn"


def _message(request, blocks, stop_reason):
    return {
        "id": "msg_standin_%04d" % next(_ids),
        "type": "message",
        "role": "assistant",
        "model": request.get("model", "claude-standin"),
        "content": blocks,
        "stop_reason": stop_reason,
        "stop_sequence": None,
        "usage": _usage(8),
    }


def _events(message):
    start = dict(message, content=[], stop_reason=None, usage=_usage(1))
    yield "message_start", {"type": "message_start", "message": start}
    for index, block in enumerate(message["content"]):
        if block["type"] == "tool_use":
            opening = dict(block, input={})
            delta = {"type": "input_json_delta", "partial_json": json.dumps(block["input"])}
        else:
            opening = {"type": "text", "text": ""}
            delta = {"type": "text_delta", "text": block["text"]}
        yield "content_block_start", {
            "type": "content_block_start",
            "index": index,
            "content_block": opening,
        }
        yield "content_block_delta", {"type": "content_block_delta", "index": index, "delta": delta}
        yield "content_block_stop", {"type": "content_block_stop", "index": index}
    yield "message_delta", {
        "type": "message_delta",
        "delta": {"stop_reason": message["stop_reason"], "stop_sequence": None},
        "usage": {"output_tokens": message["usage"]["output_tokens"]},
    }
    yield "message_stop", {"type": "message_stop"}


def _handler(options):
    class Handler(BaseHTTPRequestHandler):
        protocol_version = "HTTP/1.1"

        def log_message(self, *args):
            pass

        def _send_json(self, value, status=200):
            body = json.dumps(value).encode()
            self.send_response(status)
            self.send_header("Content-Type", "application/json")
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            self.wfile.write(body)

        def do_GET(self):
            self._send_json({})

        def do_HEAD(self):
            self.send_response(200)
            self.send_header("Content-Type", "application/json")
            self.send_header("Content-Length", "0")
            self.end_headers()

        def do_POST(self):
            length = int(self.headers.get("Content-Length") or 0)
            raw = self.rfile.read(length) if length > 0 else b""
            try:
                request = json.loads(raw or b"{}")
            except ValueError:
                request = {}
            if options.log:
                with _log_lock, open(options.log, "a", encoding="utf-8") as log:
                    log.write(json.dumps({"path": self.path, "body": request}) + "\n")
            path = self.path.split("?", 1)[0]
            if path.endswith("/count_tokens"):
                self._send_json({"input_tokens": 12})
                return
            if not path.endswith("/v1/messages"):
                self._send_json({})
                return
            blocks, stop_reason = _answer(request, options)
            message = _message(request, blocks, stop_reason)
            if not request.get("stream"):
                self._send_json(message)
                return
            body = b"".join(
                ("event: %s\ndata: %s\n\n" % (name, json.dumps(data))).encode()
                for name, data in _events(message)
            )
            self.send_response(200)
            self.send_header("Content-Type", "text/event-stream")
            self.send_header("Cache-Control", "no-cache")
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            self.wfile.write(body)

    return Handler


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--text", default="Done.", help="what the model says")
    parser.add_argument("--bash-command", default="echo hi", help="the Bash call it makes")
    parser.add_argument("--tool-steps", type=json.loads, help="tool calls made in turn (JSON)")
    parser.add_argument("--log", help="append every request to this file")
    parser.add_argument("--stop-on-eof", action="store_true", help="stop when stdin closes")
    options = parser.parse_args()

    server = ThreadingHTTPServer(("127.0.0.1", 0), _handler(options))
    server.daemon_threads = True
    signal.signal(signal.SIGTERM, lambda *_: threading.Thread(target=server.shutdown).start())
    if options.stop_on_eof:
        def watch():
            sys.stdin.read()
            server.shutdown()

        threading.Thread(target=watch, daemon=True).start()
    print("PORT %d" % server.server_address[1], flush=True)
    server.serve_forever()


if __name__ == "__main__":
    main()
