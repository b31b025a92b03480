/*
 * Builds plain text answers and names status codes; the name goes on the status line of an answer,
 * and the server's refusals are made here.
 */
#include "http/answer.h"

namespace http {

Answer textAnswer(int status, std::string text) {
  Answer answer;
  answer.status = status;
  answer.headers.push_back({"Content-Type", "text/plain; charset=utf-8"});
  // The newline is part of the body, so Answer::size() and the Content-Length count it too.
  answer.body = std::move(text) + "\n";
  return answer;
}

const char* statusText(int status) {
  switch (status) {
    case 200:
      return "OK";
    case 206:
      return "Partial Content";
    case 400:
      return "Bad Request";
    case 403:
      return "Forbidden";
    case 404:
      return "Not Found";
    case 405:
      return "Method Not Allowed";
    case 408:
      return "Request Timeout";
    case 413:
      return "Content Too Large";
    case 414:
      return "URI Too Long";
    case 416:
      return "Range Not Satisfiable";
    case 431:
      return "Request Header Fields Too Large";
    case 500:
      return "Internal Server Error";
    case 503:
      return "Service Unavailable";
    case 505:
      return "HTTP Version Not Supported";
    default:
      // Codes without a case of their own get a general sentence: 418 gives "Bad Request", 502
      // "Server Error".
      return status < 300   ? "OK"
             : status < 500 ? "Bad Request"
                            : "Server Error";
  }
}

}  // namespace http
