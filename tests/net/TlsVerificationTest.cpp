// TLS peers are always verified: an HTTPS server on loopback with a self-signed certificate
// (made here, trusted by nobody) is refused by the HTTP client and by the downloader alike,
// with success false, an error about the certificate, a log line naming the URL and no file.
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include <gtest/gtest.h>
#include <httplib.h>
#include <openssl/evp.h>
#include <openssl/x509.h>

#include "HeadlessApp.h"
#include "StepUntil.h"
#include "TempDir.h"
#include "net/Downloader.h"
#include "net/HttpClient.h"

namespace keel {
namespace {

// A key and a certificate for 127.0.0.1 signed by that key itself.
struct SelfSigned {
    EVP_PKEY* key = EVP_EC_gen("P-256");
    X509* cert = X509_new();

    SelfSigned()
    {
        // The field counts from zero, so 2 means X.509 version 3.
        X509_set_version(cert, 2);
        ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
        // Valid from a minute ago to an hour from now, so that the dates give no ground for
        // refusal and the missing trust is what the clients have to object to.
        X509_gmtime_adj(X509_getm_notBefore(cert), -60);
        X509_gmtime_adj(X509_getm_notAfter(cert), 3600);
        X509_set_pubkey(cert, key);
        X509_NAME* name = X509_get_subject_name(cert);
        X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1,
                                   -1, 0);
        // An issuer equal to the subject makes the certificate its own authority. It has to be
        // set, like the other fields, before X509_sign, because the signature covers them; a later
        // change would break it.
        X509_set_issuer_name(cert, name);
        X509_sign(cert, key, EVP_sha256());
    }
    ~SelfSigned()
    {
        X509_free(cert);
        EVP_PKEY_free(key);
    }
    // The struct owns both pointers; a copy would free them twice.
    SelfSigned(const SelfSigned&) = delete;
    SelfSigned& operator=(const SelfSigned&) = delete;
};

class TlsVerificationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Keeps a proxy set in the environment from standing between the client and the loopback
        // server. Both spellings are set because programs differ in which one they read.
        setenv("no_proxy", "127.0.0.1,localhost", 1);
        setenv("NO_PROXY", "127.0.0.1,localhost", 1);
        ASSERT_NE(identity.key, nullptr);
        server = std::make_unique<httplib::SSLServer>(identity.cert, identity.key);
        ASSERT_TRUE(server->is_valid());
        server->Get("/ok",
                    [](const httplib::Request&, httplib::Response& res) { res.set_content("hello", "text/plain"); });
        // Binding here, before the thread starts, makes the port known to url() without any
        // hand-over between threads.
        port = server->bind_to_any_port("127.0.0.1");
        ASSERT_GT(port, 0);
        thread = std::thread([this] { server->listen_after_bind(); });
        while (!server->is_running()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    void TearDown() override
    {
        // TearDown also runs after a failed ASSERT in SetUp, when the server or the thread may not
        // exist yet. Stopping comes before joining, as listen_after_bind returns once the server
        // stops.
        if (server) {
            server->stop();
        }
        if (thread.joinable()) {
            thread.join();
        }
    }

    std::string url() const { return "https://127.0.0.1:" + std::to_string(port) + "/ok"; }

    test::HeadlessApp app;
    SelfSigned identity;
    std::unique_ptr<httplib::SSLServer> server;
    std::thread thread;
    int port = 0;
};

TEST_F(TlsVerificationTest, ARequestToAnUntrustedPeerFails)
{
    HttpClient client(1);
    bool done = false;
    // Starts out true, so the check below passes only if the callback really reported a failure.
    bool succeeded = true;
    std::string body;
    std::string error;
    auto request = HttpRequest::create();
    request->setUrl(url());
    request->setCallback([&](HttpClient*, HttpResponse* response) {
        done = true;
        succeeded = response->isSucceeded();
        body = response->getResponseText();
        error = response->getErrorText();
    });
    client.send(request);
    ASSERT_TRUE(test::stepUntil(app, [&] { return done; }));
    EXPECT_FALSE(succeeded);
    EXPECT_TRUE(body.empty()) << body;
    EXPECT_NE(error.find("certificate"), std::string::npos) << error;
    EXPECT_EQ(app.log().count("http: GET " + url() + " failed"), 1U);
}

TEST_F(TlsVerificationTest, ADownloadFromAnUntrustedPeerFailsAndLeavesNoFile)
{
    test::TempDir dir;
    Downloader downloader;
    bool done = false;
    bool succeeded = false;
    std::string error;
    downloader.setOnSuccess([&](const Downloader::Task&) { done = succeeded = true; });
    downloader.setOnError([&](const Downloader::Task&, const std::string& message) {
        done = true;
        error = message;
    });
    downloader.download(url(), dir.file("page.txt"), "page");
    ASSERT_TRUE(test::stepUntil(app, [&] { return done; }));
    EXPECT_FALSE(succeeded);
    EXPECT_NE(error.find("certificate"), std::string::npos) << error;
    EXPECT_EQ(app.log().count("download page of " + url() + " failed"), 1U);
    // The whole folder is checked, not just page.txt, so a temporary file under another name would
    // be caught too.
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

}  // namespace
}  // namespace keel
